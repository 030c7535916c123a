/*
 * Tests the static media helpers: the media kind and MIME type guessed from a path's extension,
 * the removal of characters outside the base64 alphabet, and the reading of a whole file into one
 * base64 line. The table cases check both guesses on the same path, so each row fixes a pair that
 * must change together.
 */
#include "ApiFonivoTeste.h"
#include "gateways/evolution/Base64Midia.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;

namespace {

// One path with the media kind and MIME type expected for it.
struct CasoTipo {
    const char* caminho;
    const char* tipoMidia;
    const char* tipoMime;
};

void PrintTo(const CasoTipo& c, std::ostream* os) {
    *os << c.caminho;
}

class TiposDeArquivo : public ::testing::TestWithParam<CasoTipo> {};

TEST_P(TiposDeArquivo, MediaTypeAndMimeTypeComeFromTheExtension) {
    const QString caminho = QString::fromUtf8(GetParam().caminho);
    EXPECT_EQ(ApiFonivoTeste::DetectFileType(caminho), QString::fromUtf8(GetParam().tipoMidia));
    EXPECT_EQ(ApiFonivoTeste::GetMimeTypeByExtension(caminho), QString::fromUtf8(GetParam().tipoMime));
}

// Extensions are matched without regard to case (FOTO.JPG, a.MP4) and only the last one counts, so
// a.tar.gz is unknown; a dot in a folder name, a trailing dot or an empty path all give document
// and application/octet-stream, and some image and audio kinds keep the generic MIME type.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TiposDeArquivo,
    ::testing::Values(
        CasoTipo{"/srv/a.pdf", "document", "application/pdf"}, CasoTipo{"a.doc", "document", "application/msword"},
        CasoTipo{"a.docx", "document", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        CasoTipo{"a.txt", "document", "text/plain"}, CasoTipo{"a.xls", "document", "application/vnd.ms-excel"},
        CasoTipo{"a.xlsx", "document", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        CasoTipo{"a.jpg", "image", "image/jpeg"}, CasoTipo{"/pasta/FOTO.JPG", "image", "image/jpeg"},
        CasoTipo{"a.jpeg", "image", "image/jpeg"}, CasoTipo{"a.png", "image", "image/png"},
        CasoTipo{"a.webp", "image", "application/octet-stream"}, CasoTipo{"a.gif", "image", "image/gif"},
        CasoTipo{"a.bmp", "image", "application/octet-stream"}, CasoTipo{"a.mp3", "audio", "audio/mpeg"},
        CasoTipo{"a.wav", "audio", "application/octet-stream"}, CasoTipo{"a.ogg", "audio", "application/octet-stream"},
        CasoTipo{"a.zip", "document", "application/zip"}, CasoTipo{"a.rar", "document", "application/x-rar-compressed"},
        CasoTipo{"a.MP4", "document", "video/mp4"}, // no video media type
        CasoTipo{"a.html", "document", "text/html"}, CasoTipo{"a.htm", "document", "text/html"},
        CasoTipo{"a.ppt", "document", "application/vnd.ms-powerpoint"},
        CasoTipo{"a.pptx", "document", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        CasoTipo{"a.avi", "document", "video/x-msvideo"}, CasoTipo{"a.mov", "document", "video/quicktime"},
        CasoTipo{"a.json", "document", "application/json"},
        CasoTipo{"a.tar.gz", "document", "application/octet-stream"},
        CasoTipo{"/pasta.png/semextensao", "document", "application/octet-stream"}, // a dot in a folder name
        CasoTipo{"arquivo.", "document", "application/octet-stream"},
        CasoTipo{"", "document", "application/octet-stream"}));

// Encodes 200 byte values, wraps the text at 76 characters with CRLF and expects the cleaning to
// give back the single line, so line breaks are dropped and every alphabet character, including
// '+', '/' and '=', is kept.
TEST(CleanInvalidBase64Chars, KeepsOnlyTheBase64AlphabetAndPadding) {
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes.append(char(i));
    const QString umaLinha = QString::fromLatin1(bytes.toBase64());
    QString emLinhas;
    for (qsizetype i = 0; i < umaLinha.size(); i += 76)
        emLinhas += umaLinha.mid(i, 76) + QStringLiteral("\r\n");
    EXPECT_EQ(CleanInvalidBase64Chars(emLinhas), umaLinha);
    EXPECT_EQ(CleanInvalidBase64Chars(QStringLiteral(" aGVs\tbG8=\n")), QStringLiteral("aGVsbG8="));
    // The URL-safe '-' and '_', punctuation and any non-ASCII character are all removed.
    EXPECT_EQ(CleanInvalidBase64Chars(QStringLiteral("ab-_.,:;é€😀cd")), QStringLiteral("abcd"));
    // A data-URI prefix is not removed as a unit: its letters and "/" stay.
    EXPECT_EQ(CleanInvalidBase64Chars(QStringLiteral("data:image/png;base64,iVBORw0KGgo=")),
              QStringLiteral("dataimage/pngbase64iVBORw0KGgo="));
    // The byte-array variant takes UTF-16 text and gives the same result as bytes.
    EXPECT_EQ(limparBase64(u"data:image/png;base64,iVBORw0KGgo="), QByteArray("dataimage/pngbase64iVBORw0KGgo="));
}

TEST(FileToBase64, GivesTheWholeFileAsOneLineAndEmptyWhenThereIsNoFile) {
    QTemporaryDir pasta;
    QByteArray conteudo;
    // 100001 bytes leave a remainder of 2 after groups of three, so the expected text ends with
    // one '=' pad; i * 31 + 7 wraps in char and gives varied byte values.
    for (int i = 0; i < 100001; ++i)
        conteudo.append(char(i * 31 + 7));
    const QString caminho = pasta.filePath(QStringLiteral("arquivo.bin"));
    teste::gravarArquivo(caminho, conteudo);
    EXPECT_EQ(TApiFonivo::FileToBase64(caminho), QString::fromLatin1(conteudo.toBase64()));

    const QString vazio = pasta.filePath(QStringLiteral("vazio.txt"));
    teste::gravarArquivo(vazio, {});
    // An empty file gives a null string, the same as a missing path.
    EXPECT_EQ(TApiFonivo::FileToBase64(vazio), QString());
    EXPECT_EQ(TApiFonivo::FileToBase64(pasta.filePath(QStringLiteral("nao-existe.pdf"))), QString());
    EXPECT_EQ(TApiFonivo::FileToBase64(pasta.path()), QString()); // a folder is no file
}

} // namespace
