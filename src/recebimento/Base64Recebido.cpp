/*
 * Decodes received base64 text after dropping an optional data URL header and all whitespace, and
 * lets stored content through only when it decodes.
 */
#include "recebimento/Base64Recebido.h"

#include "comum/Erro.h"

#include <QRegularExpression>

namespace talvora {

std::optional<QByteArray> decodificarBase64Recebido(const QString& texto) {
    // Anchored at the start: "data:", then any ";"-separated parameters, ending in ";base64,". For
    // example, "data:image/jpeg;base64,AAAA" leaves "AAAA".
    static const QRegularExpression cabecalho(QStringLiteral("^data:[^,;]*(;[^,;]*)*;base64,"));
    QString dados = texto.trimmed();
    const QRegularExpressionMatch achado = cabecalho.match(dados);
    if (achado.hasMatch())
        dados.remove(0, achado.capturedLength());
    dados.remove(QRegularExpression(QStringLiteral("\\s")));
    if (dados.isEmpty())
        return std::nullopt;
    // A non-ASCII character would be changed by toLatin1, so the text is rejected before decoding.
    for (const QChar c : dados)
        if (c.unicode() > 127)
            return std::nullopt;
    auto decodificado = QByteArray::fromBase64Encoding(dados.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding aborts on any invalid character, and text that decodes to no bytes also counts as
    // invalid.
    if (!decodificado || decodificado.decoded.isEmpty())
        return std::nullopt;
    return decodificado.decoded;
}

QString conteudoArmazenavel(const QString& texto, const QString& pOrdem_Fila) {
    // Empty text passes unchecked. The returned value is the original text, not the decoded bytes.
    if (!texto.isEmpty() && !decodificarBase64Recebido(texto))
        throw Erro(QStringLiteral("Arquivo recebido na fila %1 não está em base64 válido").arg(pOrdem_Fila));
    return texto;
}

} // namespace talvora
