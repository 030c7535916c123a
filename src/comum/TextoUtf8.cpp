/*
 * Decodes a file's bytes line by line, so that a decoding error can name the line that holds it.
 */
#include "comum/TextoUtf8.h"

#include "comum/Erro.h"

#include <QList>
#include <QStringDecoder>

namespace talvora {

QString textoUtf8(const QString& caminho, const QByteArray& bytes) {
    QString texto;
    qsizetype numero = 0;
    for (const QByteArray& linha : bytes.split('\n')) {
        ++numero;
        // A fresh stateless decoder for each line keeps an error or a partial sequence from
        // carrying into the next line.
        QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = decodificador(linha);
        if (decodificador.hasError())
            throw Erro(QStringLiteral("%1, linha %2: o texto não está em UTF-8 (grave o arquivo como UTF-8)")
                           .arg(caminho)
                           .arg(numero));
        // Rejoining with '\n' keeps the '\r' of CRLF lines, which deTexto chops.
        if (numero > 1)
            texto += QLatin1Char('\n');
        texto += t;
    }
    return texto;
}

} // namespace talvora
