#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace talvora {

// The bytes of a received file's base64 text: an optional data URL header ("data:image/jpeg;base64,") and
// line breaks or blanks are no part of the data. None when the text is not standard base64.
std::optional<QByteArray> decodificarBase64Recebido(const QString& texto);

// The base64 text as received when it decodes, for storing as it arrived; throws Erro naming the queue row
// otherwise, so that unreadable content never replaces a good photo or document. Empty stays empty.
QString conteudoArmazenavel(const QString& texto, const QString& pOrdem_Fila);

} // namespace talvora
