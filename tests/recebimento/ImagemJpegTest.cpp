/*
 * Checks Base64ToJpegStream, which turns base64 text, bare or as a data URL, into JPEG bytes and
 * reports bad input by throwing Erro with a message.
 */
#include "recebimento/ImagemJpeg.h"

#include "BancoRecebimento.h"
#include "comum/Erro.h"

using namespace talvora;

namespace {

// Returns the message of the Erro the conversion throws, or an empty string if it returns
// normally.
QString mensagemDe(const QString& texto) {
    try {
        Base64ToJpegStream(texto);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return {};
}

TEST(Base64ToJpegStream, ReadsPlainOrDataUrlBase64AndWritesJpeg) {
    const QString jpeg = teste::imagemBase64("JPEG");
    for (const QString& texto :
         {jpeg, "data:image/jpeg;base64," + jpeg, teste::imagemBase64("PNG"),
          "data:image/png;base64," + teste::imagemBase64("PNG"), jpeg.left(20) + "\r\n" + jpeg.mid(20)}) {
        const QByteArray bytes = Base64ToJpegStream(texto);
        QImage imagem;
        EXPECT_TRUE(imagem.loadFromData(bytes, "JPEG")) << texto.left(30).toStdString();
        // The fixture images are 8 by 6 pixels, and conversion keeps that size whatever the source
        // format.
        EXPECT_EQ(imagem.size(), QSize(8, 6));
    }
}

TEST(Base64ToJpegStream, RefusesEmptyTextBadBase64AndWhatIsNoPicture) {
    EXPECT_EQ(mensagemDe(QStringLiteral(" \t\r\n")), QStringLiteral("O texto Base64 está vazio."));
    EXPECT_EQ(mensagemDe(QString()), QStringLiteral("O texto Base64 está vazio."));
    EXPECT_EQ(mensagemDe(QStringLiteral("não é base64")), QStringLiteral("O texto Base64 não é válido."));
    EXPECT_EQ(mensagemDe(QStringLiteral("SGVsbG8=")), QStringLiteral("O conteúdo recebido não é uma imagem legível."));
    // Half a picture is no picture.
    const QByteArray inteira = QByteArray::fromBase64(teste::imagemBase64("JPEG").toLatin1());
    // Only the first third of a valid JPEG's bytes, re-encoded, is passed; it is refused as
    // unreadable rather than partly decoded.
    EXPECT_EQ(mensagemDe(QString::fromLatin1(inteira.left(inteira.size() / 3).toBase64())),
              QStringLiteral("O conteúdo recebido não é uma imagem legível."));
}

} // namespace
