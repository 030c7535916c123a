/*
 * Checks the exact requests that ApiFonivoTeste builds for text, file media, base64 media and
 * recorded-audio sends, using a ServidorFalso that records every request it gets. The Arquivos
 * fixture writes sample files into a fresh temporary folder before each test. The CorpoDeEnvio
 * table pairs an API generation and a send lambda with the exact target path and JSON body
 * expected. Further tests cover files spanning several read blocks, empty files, paths refused
 * before any request, files changing mid-send, generations lacking an operation, and how the
 * address, instance name and key shape the request. An answer must be queued with enfileirar
 * before the send that consumes it, and what arrived is read back through recebidas or ultima.
 */
#include "ApiFonivoTeste.h"
#include "support/ArquivoMutante.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::ServidorFalso;

namespace {

const QByteArray kPdf = "%PDF-1.4\n\x00\xff\xfe binary \x80 content\n%%EOF";
// The explicit length 6 keeps the embedded zero byte, where a C-string constructor would stop.
// With the 1000 filler bytes, the audio is 1006 bytes.
const QByteArray kAudio = QByteArray("OggS\x00\x02", 6) + QByteArray(1000, '\x7f');

// A folder holding a document and a recorded audio, as the ERP leaves them for sending.
class Arquivos : public ::testing::Test {
public:
    // Runs before every test, so each test gets its own copies. The third name mixes spaces,
    // non-ASCII letters and an uppercase extension: the MidiaV2 case expects it verbatim as
    // fileName and still expects the PDF mime type.
    void SetUp() override {
        gravar(QStringLiteral("Nota Fiscal.pdf"), kPdf);
        gravar(QStringLiteral("voz.ogg"), kAudio);
        gravar(QStringLiteral("Orçamento nº 5.PDF"), kPdf);
    }
    // Joins a bare name onto the temporary folder. Every file path a test uses goes through here,
    // so it ends up inside the folder that is deleted with the fixture.
    QString caminho(const QString& nome) const { return pasta_.filePath(nome); }
    void gravar(const QString& nome, const QByteArray& conteudo) const {
        teste::gravarArquivo(caminho(nome), conteudo);
    }

private:
    // Created on construction and, by QTemporaryDir's default, removed with everything in it when
    // the fixture is destroyed.
    QTemporaryDir pasta_;
};

// One table row. nome is both the printed case name and the test-name suffix, so it must be a
// valid, unique identifier. enviar returns the id the API reports, and alvo and corpo are compared
// byte for byte.
struct CasoEnvio {
    const char* nome;
    TVersionOption versao;
    std::function<QString(const ApiFonivoTeste&, const Arquivos&)> enviar;
    QByteArray alvo;
    QByteArray corpo;
};

// Lets gtest print only the case name when a case fails, instead of the raw bytes of the struct.
void PrintTo(const CasoEnvio& c, std::ostream* os) {
    *os << c.nome;
}

// Inherits Arquivos, so every parameterized case runs on freshly written files.
class CorpoDeEnvio : public Arquivos, public ::testing::WithParamInterface<CasoEnvio> {};

// kTextoJson must equal kTexto after JSON escaping. Quote, newline and backslash are escaped,
// while accents, the emoji and the slash stay literal. Since bodies are compared byte for byte,
// any other escaping fails.
const QString kTexto = QStringLiteral("Olá \"cliente\",\nseu pedido nº 12 saiu 😀 / \\ fim");
const QByteArray kTextoJson = R"(Olá \"cliente\",\nseu pedido nº 12 saiu 😀 / \\ fim)";

// Exactly one request may arrive. The id returned must be the one in the queued answer, and the
// headers must match what cabecalhosJson derives from the body length. For example, an expected
// body of 60 bytes must arrive with headers built for 60.
TEST_P(CorpoDeEnvio, SendsExactlyThePathHeadersAndBodyOfTheGeneration) {
    ServidorFalso s;
    s.enfileirar(teste::envioAceito("3EB0C767D26A1D8E7E"));
    const ApiFonivoTeste api(s, GetParam().versao);
    EXPECT_EQ(GetParam().enviar(api, *this), QStringLiteral("3EB0C767D26A1D8E7E"));
    ASSERT_EQ(s.recebidas().size(), 1);
    const auto r = s.ultima();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.alvo, GetParam().alvo);
    EXPECT_EQ(r.corpo, GetParam().corpo);
    EXPECT_EQ(r.cabecalhos, teste::cabecalhosJson(s, GetParam().corpo.size()));
}

// Decodes the literal as UTF-8, so names such as the one with ç and º reach the fixture intact.
QString caminhoDe(const Arquivos& a, const char* nome) {
    return a.caminho(QString::fromUtf8(nome));
}

// Text and base64 sends expect the number reduced to digits with a country prefix: for example,
// (82) 9 9123-4567 becomes 5582991234567. File media sends expect it exactly as given. Every case
// answers to the instance segment loja.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CorpoDeEnvio,
    ::testing::Values(
        CasoEnvio{"TextoV1", TVersionOption::V1,
                  [](const ApiFonivoTeste& api, const Arquivos&) {
                      // V1 expects the text nested under textMessage and the delay of 1200 nested
                      // under options.
                      return api.EnviarMensagemDeTexto(QStringLiteral("(82) 9 9123-4567"), kTexto);
                  },
                  "/message/sendText/loja",
                  R"({"number":"5582991234567","textMessage":{"text":")" + kTextoJson +
                      R"("},"options":{"delay":1200}})"},
        CasoEnvio{"TextoV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos&) {
                      // V2 expects text and delay at the top level, next to number.
                      return api.EnviarMensagemDeTexto(QStringLiteral("99123-4567@c.us"), kTexto);
                  },
                  "/message/sendText/loja", R"({"number":"558291234567","text":")" + kTextoJson + R"(","delay":1200})"},
        CasoEnvio{"TextoVazioV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos&) { return api.EnviarMensagemDeTexto({}, {}); },
                  "/message/sendText/loja", R"({"number":"","text":"","delay":1200})"},
        CasoEnvio{"MidiaV1", TVersionOption::V1,
                  [](const ApiFonivoTeste& api, const Arquivos& a) {
                      // The second argument, não vai, must not appear anywhere in the body. The
                      // file's base name becomes fileName, and its whole content, in base64,
                      // becomes media.
                      return api.EnviarMensagemDeMidia(QStringLiteral("5582991234567@c.us"), QStringLiteral("não vai"),
                                                       kTexto, caminhoDe(a, "Nota Fiscal.pdf"));
                  },
                  "/message/sendMedia/loja",
                  R"({"number":"5582991234567@c.us","options":{"delay":1200,"presence":"composing"},)"
                  R"("mediaMessage":{"mediatype":"document","fileName":"Nota Fiscal.pdf","caption":")" +
                      kTextoJson + R"(","media":")" + kPdf.toBase64() + R"("}})"},
        CasoEnvio{"MidiaV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos& a) {
                      // V2 adds a mimetype field, which V1 does not send. The table expects
                      // application/pdf even though the extension is written in uppercase.
                      return api.EnviarMensagemDeMidia(QStringLiteral("(82) 9123-4567"), QStringLiteral("não vai"),
                                                       QStringLiteral("Sua nota"), caminhoDe(a, "Orçamento nº 5.PDF"));
                  },
                  "/message/sendMedia/loja",
                  R"({"number":"(82) 9123-4567","mediatype":"document","mimetype":"application/pdf",)"
                  R"("caption":"Sua nota","fileName":"Orçamento nº 5.PDF","media":")" +
                      kPdf.toBase64() + R"("})"},
        CasoEnvio{"Base64V1", TVersionOption::V1,
                  [](const ApiFonivoTeste& api, const Arquivos&) {
                      // The supplied base64 is expected with CR, LF and the space removed:
                      // iVBO\r\nRw0K GgoA\n== arrives as iVBORw0KGgoA==.
                      return api.EnviarMensagemDeBase64(QStringLiteral("99123-4567"), QStringLiteral("Foto"),
                                                        QStringLiteral("iVBO\r\nRw0K GgoA\n=="),
                                                        QStringLiteral("image"), QStringLiteral("foto.png"));
                  },
                  "/message/sendMedia/loja",
                  R"({"number":"558291234567","options":{"delay":1200,"presence":"composing"},)"
                  R"("mediaMessage":{"mediatype":"image","fileName":"foto.png","caption":"Foto",)"
                  R"("media":"iVBORw0KGgoA=="}})"},
        CasoEnvio{"Base64V2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos&) {
                      // The table expects every character outside the base64 alphabet to be
                      // dropped, so the data: prefix loses its colon, semicolon and comma but its
                      // letters remain. Unlike the file media case, no mimetype field is expected.
                      return api.EnviarMensagemDeBase64(QStringLiteral("(11) 9123-4567"), kTexto,
                                                        QStringLiteral("data:image/png;base64,iVBORw0KGgoA"),
                                                        QStringLiteral("sticker"), QStringLiteral("x.webp"));
                  },
                  "/message/sendMedia/loja",
                  R"({"number":"5511991234567","mediatype":"sticker","fileName":"x.webp","caption":")" + kTextoJson +
                      R"(","media":"dataimage/pngbase64iVBORw0KGgoA"})"},
        CasoEnvio{"AudioV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos& a) {
                      // A positive duration is sent as the delay field, here 7.
                      return api.EnviarAudioGravado(QStringLiteral("82 99123-4567"), caminhoDe(a, "voz.ogg"), 7);
                  },
                  "/message/sendWhatsAppAudio/loja",
                  R"({"number":"5582991234567","audio":")" + kAudio.toBase64() + R"(","delay":7})"},
        CasoEnvio{"AudioSemDuracaoV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos& a) {
                      // A duration of zero leaves the delay field out entirely.
                      return api.EnviarAudioGravado(QStringLiteral("82 99123-4567"), caminhoDe(a, "voz.ogg"), 0);
                  },
                  "/message/sendWhatsAppAudio/loja",
                  R"({"number":"5582991234567","audio":")" + kAudio.toBase64() + R"("})"},
        CasoEnvio{"AudioDuracaoNegativaV2", TVersionOption::V2,
                  [](const ApiFonivoTeste& api, const Arquivos& a) {
                      // A negative duration is treated like zero: no delay field.
                      return api.EnviarAudioGravado(QStringLiteral("82 99123-4567"), caminhoDe(a, "voz.ogg"), -5);
                  },
                  "/message/sendWhatsAppAudio/loja",
                  R"({"number":"5582991234567","audio":")" + kAudio.toBase64() + R"("})"}),
    [](const ::testing::TestParamInfo<CasoEnvio>& info) { return std::string(info.param.nome); });

// The number and caption test that plain values pass through unchanged and that a caption shaped
// like a media field is escaped as text.
TEST_F(Arquivos, AFileLargerThanOneReadBlockIsStreamedAsExactlyItsBase64) {
    // Not a multiple of 3, and crossing several read blocks: the pieces must join without padding between them.
    QByteArray conteudo;
    // Writes 589826 bytes, which is 3 × 196608 + 2, so the final base64 group ends in one padding
    // character. Mixing i with i >> 7 keeps the bytes from repeating at a short period.
    for (int i = 0; i < 3 * 64 * 1024 * 3 + 2; ++i)
        conteudo.append(char((i * 131) ^ (i >> 7)));
    gravar(QStringLiteral("grande.png"), conteudo);
    ServidorFalso s;
    s.enfileirar(teste::envioAceito("ID"));
    const ApiFonivoTeste api(s, TVersionOption::V2);
    EXPECT_EQ(api.EnviarMensagemDeMidia(QStringLiteral("1"), {}, QStringLiteral("\"media\":\"x\""),
                                        caminho(QStringLiteral("grande.png"))),
              QStringLiteral("ID"));
    // The .png extension must give mediatype image and mimetype image/png.
    EXPECT_EQ(s.ultima().corpo, R"({"number":"1","mediatype":"image","mimetype":"image/png",)"
                                R"("caption":"\"media\":\"x\"","fileName":"grande.png","media":")" +
                                    conteudo.toBase64() + R"("})");
    // The static FileToBase64 must yield the same text as base64 of the whole content, matching
    // what was streamed in the body.
    EXPECT_EQ(QString::fromLatin1(conteudo.toBase64()),
              TApiFonivo::FileToBase64(caminho(QStringLiteral("grande.png"))));
}

// A zero-length file still counts as readable: the send goes through and returns the queued id.
TEST_F(Arquivos, AnEmptyFileIsSentAsEmptyMedia) {
    gravar(QStringLiteral("vazio.txt"), {});
    ServidorFalso s;
    s.enfileirar(teste::envioAceito("ID"));
    const ApiFonivoTeste api(s, TVersionOption::V1);
    EXPECT_EQ(api.EnviarMensagemDeMidia(QStringLiteral("1"), {}, {}, caminho(QStringLiteral("vazio.txt"))),
              QStringLiteral("ID"));
    // Only the tail is checked: the caption and media are empty strings inside the V1 mediaMessage
    // object.
    EXPECT_TRUE(s.ultima().corpo.endsWith(R"("fileName":"vazio.txt","caption":"","media":""}})"));
}

// Nothing goes in place of a file that is not there to be read: the send fails naming the path, before any
// request, so the server cannot accept an empty document that would count as delivered.
TEST_F(Arquivos, APathThatIsNotAReadableFileIsRefusedBeforeAnyRequest) {
    // Creates a directory whose name looks like a PDF, so the check must reject non-files, not
    // just missing paths.
    QDir().mkpath(caminho(QStringLiteral("pasta.pdf")));
    // Covers a file in a missing folder, a directory and an empty path.
    QStringList caminhos{caminho(QStringLiteral("sumiu/FOTO.JPG")), caminho(QStringLiteral("pasta.pdf")), QString()};
    gravar(QStringLiteral("trancado.pdf"), kPdf);
    QFile trancado(caminho(QStringLiteral("trancado.pdf")));
    // Clears every permission bit. The open that follows tells whether this process can still read
    // the file despite that.
    trancado.setPermissions(QFileDevice::Permissions());
    if (!trancado.open(QIODevice::ReadOnly)) // an administrator reads it all the same
        caminhos << trancado.fileName();
    ServidorFalso s;
    // Covers both generations for media, plus recorded audio on V2, the only generation where it
    // sends.
    const struct {
        TVersionOption versao;
        std::function<QString(const ApiFonivoTeste&, const QString&)> enviar;
    } envios[] = {
        {TVersionOption::V1, [](auto& api, auto& c) { return api.EnviarMensagemDeMidia("55829912", {}, "Nota", c); }},
        {TVersionOption::V2, [](auto& api, auto& c) { return api.EnviarMensagemDeMidia("55829912", {}, "Nota", c); }},
        {TVersionOption::V2, [](auto& api, auto& c) { return api.EnviarAudioGravado("5582991234567", c, 3); }},
    };
    // Each sender is tried with every path, and one server is shared, so a single stray request
    // anywhere makes the final check fail.
    for (const auto& [versao, enviar] : envios) {
        const ApiFonivoTeste api(s, versao);
        for (const QString& c : caminhos) {
            {
                // ErroHttp is caught before Erro, so a failure that came from an actual request is
                // reported apart from the expected plain error.
                try {
                    enviar(api, c);
                    ADD_FAILURE() << "no error for " << c.toStdString();
                } catch (const ErroHttp& e) {
                    ADD_FAILURE() << "a request was made for " << c.toStdString() << ": " << e.what();
                } catch (const Erro& e) {
                    // The message must end with the path exactly as passed, including an empty
                    // one.
                    EXPECT_EQ(e.mensagem(), QString::fromUtf8("Arquivo não encontrado: ") + c);
                }
            }
        }
    }
    EXPECT_TRUE(s.recebidas().isEmpty());
}

// A file the ERP is still writing, or changes, while it is sent: the send fails with that reason, and the
// server never gets a body of the declared length, so neither a half file nor cut JSON can pass for a message.
TEST(ArquivoMudando, FailsTheSendBeforeTheServerHasAllOfIt) {
    // Runs once for each kind of change: the file grows, shrinks or is rewritten.
    for (const teste::Mudanca m : {teste::Mudanca::Cresce, teste::Mudanca::Encolhe, teste::Mudanca::Reescrito}) {
        QTemporaryDir pasta;
        const QString video = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
        ServidorFalso s;
        s.enfileirar(teste::envioAceito("ID"));
        // Registers with the server the change to apply to the file while the request is being
        // received.
        teste::mudarDuranteOEnvio(s, video, m);
        const ApiFonivoTeste api(s, TVersionOption::V2);
        try {
            api.EnviarMensagemDeMidia(QStringLiteral("5582991234567"), {}, QStringLiteral("Vídeo"), video);
            ADD_FAILURE() << teste::nomeMudanca(m) << ": no error";
        } catch (const ErroHttp& e) {
            // Only an ErroHttp carrying this message counts as the expected outcome. A normal
            // return adds a failure.
            EXPECT_EQ(e.mensagem(), QStringLiteral("O arquivo %1 mudou durante o envio").arg(video))
                << teste::nomeMudanca(m);
        }
        // Waits for the one request to have reached the server before its recorded body is
        // inspected.
        ASSERT_TRUE(s.aguardar(1));
        const auto r = s.ultima();
        // The recorded body must be shorter than the Content-Length the client declared.
        EXPECT_LT(r.corpo.size(), r.cabecalho("Content-Length").toLongLong()) << teste::nomeMudanca(m);
    }
}

// With no generation selected, every operation returns an empty string without any request.
TEST_F(Arquivos, NothingIsSentWhereTheGenerationHasNoSuchOperation) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::Unknown);
    const QString pdf = caminho(QStringLiteral("Nota Fiscal.pdf"));
    EXPECT_EQ(api.EnviarMensagemDeTexto(QStringLiteral("82991234567"), QStringLiteral("x")), QString());
    EXPECT_EQ(api.EnviarMensagemDeMidia(QStringLiteral("82991234567"), {}, QStringLiteral("x"), pdf), QString());
    EXPECT_EQ(api.EnviarMensagemDeBase64(QStringLiteral("82991234567"), {}, QStringLiteral("aGk="),
                                         QStringLiteral("image"), QStringLiteral("a.png")),
              QString());
    EXPECT_EQ(api.EnviarAudioGravado(QStringLiteral("82991234567"), caminho(QStringLiteral("voz.ogg")), 3), QString());
    // V1 has no recorded-audio operation, so the send returns empty here as well.
    api.setVersionAPI(TVersionOption::V1);
    EXPECT_EQ(api.EnviarAudioGravado(QStringLiteral("82991234567"), caminho(QStringLiteral("voz.ogg")), 3), QString());
    EXPECT_TRUE(s.recebidas().isEmpty());
}

TEST(EnderecoEChave, BaseAddressIsUsedAsGivenTheInstanceNameIsOneSegmentAndAnEmptyKeyIsLeftOut) {
    ServidorFalso s;
    s.enfileirar(teste::envioAceito("ID"));
    ApiFonivoTeste api(s, TVersionOption::V2);
    // The base URL carries a /evolution path, and it must stay in front of the operation path.
    api.setEvolutionApiURL(QString::fromUtf8(s.url("/evolution")));
    // Contains a space, slash, question mark, hash and percent sign. Each must be percent-encoded
    // so the name stays one path segment.
    api.setNomeInstancia(QStringLiteral("loja 1/centro?x#y%"));
    api.setChaveApi({});
    EXPECT_EQ(api.EnviarMensagemDeTexto(QStringLiteral("82991234567"), QStringLiteral("oi")), QStringLiteral("ID"));
    const auto r = s.ultima();
    EXPECT_EQ(r.alvo, "/evolution/message/sendText/loja%201%2Fcentro%3Fx%23y%25");
    const QByteArray corpo = R"({"number":"5582991234567","text":"oi","delay":1200})";
    EXPECT_EQ(r.corpo, corpo);
    // The empty third argument to cabecalhosJson means the expected headers are built for an empty
    // key.
    EXPECT_EQ(r.cabecalhos, teste::cabecalhosJson(s, corpo.size(), {}));
}

} // namespace
