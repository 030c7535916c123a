/*
 * Turns received base64 text into JPEG bytes. It decodes through decodificarBase64Recebido, loads
 * the picture with QImage, flattens any alpha channel onto white, and encodes the result as JPEG
 * in memory, throwing Erro at whichever step fails.
 */
#include "recebimento/ImagemJpeg.h"

#include "comum/Erro.h"
#include "recebimento/Base64Recebido.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace talvora {

QByteArray Base64ToJpegStream(const QString& Base64Text) {
    if (Base64Text.trimmed().isEmpty())
        throw Erro(QStringLiteral("O texto Base64 está vazio."));
    const std::optional<QByteArray> bytes = decodificarBase64Recebido(Base64Text);
    if (!bytes)
        throw Erro(QStringLiteral("O texto Base64 não é válido."));
    QImage imagem;
    if (!imagem.loadFromData(*bytes))
        throw Erro(QStringLiteral("O conteúdo recebido não é uma imagem legível."));
    // JPEG has no alpha channel, so the picture is painted over a white opaque image, which makes
    // transparent pixels white.
    if (imagem.hasAlphaChannel()) {
        QImage opaca(imagem.size(), QImage::Format_RGB32);
        opaca.fill(Qt::white);
        QPainter pintor(&opaca);
        pintor.drawImage(0, 0, imagem);
        pintor.end();
        imagem = opaca;
    }
    QByteArray jpeg;
    // QBuffer makes the QByteArray the device that save writes into.
    QBuffer saida(&jpeg);
    saida.open(QIODevice::WriteOnly);
    if (!imagem.save(&saida, "JPEG"))
        throw Erro(QStringLiteral("Não foi possível gravar a imagem como JPEG."));
    return jpeg;
}

} // namespace talvora
