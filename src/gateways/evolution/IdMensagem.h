#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace talvora {

// The queue's ID_Msg column keeps 100 characters; the server's message ids are about 20 to 32.
inline constexpr qsizetype kTamanhoMaximoIdMensagem = 100;

// The id the server gave a sent message: the string member "id" of the top-level member "key". The answer is
// read as far as it can be: an id met before the text stops being JSON (a cut body, invalid UTF-8, a number out
// of range) or before arrays and objects nest deeper than kAninhamentoMaximoJson counts. Nothing when no id
// was met.
std::optional<QString> idMensagemDaResposta(const QByteArray& corpo);

// An id that can be stored and shown as it is: not empty, no control character, at most
// kTamanhoMaximoIdMensagem characters.
bool idMensagemUtilizavel(const QString& id);

} // namespace talvora
