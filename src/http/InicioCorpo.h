#pragma once

#include <QByteArray>
#include <QString>

namespace talvora {

// How much of a body an error text quotes: enough to read the server's complaint, never a whole page.
inline constexpr qsizetype kMaximoCitacaoCorpo = 500;

// The body as UTF-8 text, whole when it has at most `maximoBytes` bytes; otherwise its first bytes, cut at the
// start of a character so none is split, followed by "…". Control characters are escaped: the text goes into
// error messages, activity lines and rows.
QString inicioDoCorpo(const QByteArray& corpo, qsizetype maximoBytes = kMaximoCitacaoCorpo);

} // namespace talvora
