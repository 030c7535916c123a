#pragma once

#include <QByteArray>
#include <QString>

namespace talvora {

// The text of a file's bytes, read as UTF-8 (a byte-order mark is dropped). Bytes that are not UTF-8 would be
// read as replacement characters and reach a key, a path or a password unseen: throws Erro naming the file
// and the line instead.
QString textoUtf8(const QString& caminho, const QByteArray& bytes);

} // namespace talvora
