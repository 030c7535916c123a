/*
 * Checks how TApiFonivo turns base64 text into a QImage and how it downloads an image from a URL
 * served by ServidorFalso. Each test builds a small picture with imagem, encodes it or queues it
 * as a server answer, then checks the decoded size and colour, the request that reached the
 * server, and which failures throw Erro.
 */
#include "ApiFonivoTeste.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::ServidorFalso;

namespace {

// Fills a 4 by 3 picture with one colour and encodes it in the named Qt format, so a decode can be
// checked by its size and by the colour of any single pixel.
QByteArray imagem(const char* formato, QColor cor) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, formato);
    return bytes;
}

TEST(LoadBase64ToImage, AcceptsThePrefixInAnyCaseAndBareBase64) {
    const QByteArray png = imagem("PNG", Qt::red).toBase64();
    // The same PNG is given with a lower-case prefix, an upper-case prefix and no prefix at all,
    // and all three must decode alike.
    for (const QByteArray& texto : {"data:image/png;base64," + png, "DATA:IMAGE/PNG;BASE64," + png, png}) {
        QImage destino;
        TApiFonivo::LoadBase64ToImage(QString::fromLatin1(texto), destino);
        EXPECT_EQ(destino.size(), QSize(4, 3)) << texto.left(30).toStdString();
        EXPECT_EQ(destino.pixelColor(1, 1), QColor(Qt::red));
    }
}

TEST(LoadBase64ToImage, TextThatIsNotAPngFails) {
    QImage destino;
    EXPECT_THROW(TApiFonivo::LoadBase64ToImage("data:image/png;base64,bm90IGEgcGljdHVyZQ==", destino), Erro);
    // A valid JPEG throws too, so this decoder accepts PNG data only.
    EXPECT_THROW(TApiFonivo::LoadBase64ToImage(QString::fromLatin1(imagem("JPEG", Qt::blue).toBase64()), destino),
                 Erro);
    // The target image stays null after both failed decodes.
    EXPECT_TRUE(destino.isNull());
}

TEST(CarregarImagemDaUrl, LoadsAJpegWithoutTheKey) {
    ServidorFalso s;
    s.enfileirar({200, imagem("JPEG", Qt::white), "image/jpeg"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QImage destino;
    api.CarregarImagemDaUrl(QString::fromUtf8(s.url("/v/foto.jpg?oh=1")), destino);
    EXPECT_EQ(destino.size(), QSize(4, 3));
    const auto r = s.ultima();
    EXPECT_EQ(r.metodo, "GET");
    EXPECT_EQ(r.alvo, "/v/foto.jpg?oh=1");
    // An image download carries no apikey header, unlike the API calls.
    EXPECT_FALSE(r.temCabecalho("apikey"));
}

TEST(CarregarImagemDaUrl, EveryFailureCarriesTheDownloadPrefix) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    const QString url = QString::fromUtf8(s.url("/foto.jpg"));
    // Two failing answers are queued for the two HTTP attempts; the file URL gets none.
    s.enfileirar({404, "Not Found", "text/plain"});
    s.enfileirar({200, "<html>not a picture</html>", "text/html"});
    // The third address is a local file URL, which must fail with the same message prefix without
    // reaching the server.
    for (const QString& endereco : {url, url, QStringLiteral("file:///etc/hostname")}) {
        QImage destino;
        try {
            api.CarregarImagemDaUrl(endereco, destino);
            ADD_FAILURE() << "no error for " << endereco.toStdString();
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith("Erro ao baixar a imagem: ")) << e.mensagem().toStdString();
        }
        EXPECT_TRUE(destino.isNull());
    }
    // Only the two HTTP addresses produced requests, which confirms the file URL was never sent.
    EXPECT_EQ(s.recebidas().size(), 2);
}

} // namespace
