/*
 * Tests the two message-delivery adapters against a fake HTTP server. The ticket path,
 * Enviar_MensagemSaw, returns the HTTP status or throws an Erro that carries the reason. The
 * Evolution API path, Enviar_MensagemEvoApi, returns the message id, or an empty id with the
 * reason and its Natureza written into a FalhaEnvio argument. The fixture builds the endpoint,
 * token and TApiFonivo client before the AdaptadoresEnvio that uses them, and values changed later
 * in a test are seen by the next send. Each case queues a fake response, sends, and then checks
 * the last request the server received, the message boxes recorded and the reason given.
 */
#include "delivery/AdaptadoresEnvio.h"
#include "gateways/evolution/TApiFonivo.h"
#include "support/Apoio.h"
#include "support/ServidorFalso.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The ticket body carries this "@c.us" form unchanged, while the Evolution body strips the suffix
// to the bare digits "5582991234567".
const QString kFone = QStringLiteral("5582991234567@c.us");
// The emoji makes the text non-ASCII, so every body check also proves the text is sent as
// unchanged UTF-8 bytes.
const QString kTexto = QString::fromUtf8("Seu pedido saiu 😀");

// The service state the adapters read: the ticket system's endpoint and token, the Evolution API client.
class AdaptadoresEnvioTest : public ::testing::Test {
protected:
    // Both gateways point at the same fake server, the ticket endpoint at a path and the Evolution
    // client at the root, so requests are told apart by their target path.
    AdaptadoresEnvioTest() {
        Endpoint = QString::fromUtf8(servidor.url("/api/messages/send"));
        ApiFonivo1.setEvolutionApiURL(QString::fromUtf8(servidor.url()));
        ApiFonivo1.setChaveApi(QStringLiteral("chave-instancia"));
        ApiFonivo1.setNomeInstancia(QStringLiteral("loja"));
        ApiFonivo1.setDDDPadrao(QStringLiteral("82"));
        ApiFonivo1.setVersionAPI(TVersionOption::V2);
        OpcoesHttp opcoes;
        // The limit of 1 keeps the "silent" Evolution case short: the server delays its answer and
        // the send must end in "tempo esgotado" rather than wait for it.
        opcoes.semProgressoSegundos = 1;
        ApiFonivo1.setOpcoes(opcoes);
    }
    // Returns the full path of the written file, which the tests pass as the attachment argument.
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        return teste::gravarArquivo(pasta, nome, conteudo);
    }
    // The reason an Enviar_MensagemSaw failure carries, or a marker when it did not fail.
    QString falhaSaw(const QString& Arquivo) {
        // A successful send becomes a text that matches no expected reason prefix, so a failure
        // wrongly counted as delivered fails the startsWith checks instead of passing unnoticed.
        try {
            return QStringLiteral("delivered with status %1")
                .arg(adaptadores.Enviar_MensagemSaw({}, {}, kFone, kTexto, Arquivo));
        } catch (const Erro& e) {
            return e.mensagem();
        }
    }

    ServidorFalso servidor;
    // Records each message box the adapters show; the tests count its texts to tell which failures
    // show a box.
    teste::AvisosGravados avisos;
    QTemporaryDir pasta;
    QString Endpoint;
    QString Token = QStringLiteral("token-1");
    TApiFonivo ApiFonivo1;
    OpcoesHttp opcoesTicket{15000, 1, {}, {}};
    // Declared last so the endpoint, token, client, warnings and options it is built with already
    // exist when it is constructed.
    AdaptadoresEnvio adaptadores{Endpoint, Token, ApiFonivo1, avisos, opcoesTicket};
};

// A text send goes as JSON with sendSignature false and closeTicket true, and a Bearer header
// built from the current token.
TEST_F(AdaptadoresEnvioTest, TicketTextClosesTheTicketWithoutSignatureWithTheCurrentParameters) {
    // Nothing is queued here, so the fake server answers with its default status of 200.
    EXPECT_EQ(adaptadores.Enviar_MensagemSaw({}, {}, kFone, kTexto, {}), 200);
    EXPECT_EQ(servidor.ultima().corpo, "{\"number\":\"5582991234567@c.us\",\"body\":\"" + kTexto.toUtf8() +
                                           "\",\"sendSignature\":false,\"closeTicket\":true}");
    EXPECT_EQ(servidor.ultima().cabecalho("Authorization"), "Bearer token-1");

    // Parameters reloaded by the service apply to the next message.
    Endpoint = QString::fromUtf8(servidor.url("/outro"));
    Token = QStringLiteral("token-2");
    servidor.enfileirar({201, "{}"});
    EXPECT_EQ(adaptadores.Enviar_MensagemSaw({}, {}, kFone, kTexto, {}), 201);
    EXPECT_EQ(servidor.ultima().alvo, "/outro");
    EXPECT_EQ(servidor.ultima().cabecalho("Authorization"), "Bearer token-2");
    // Successful sends show no message box.
    EXPECT_TRUE(avisos.textos.isEmpty());
}

// A send with a file goes as a multipart form, each field in its own part.
TEST_F(AdaptadoresEnvioTest, TicketFileAsksForSignatureAndClosesTheTicket) {
    EXPECT_EQ(adaptadores.Enviar_MensagemSaw({}, {}, kFone, kTexto, arquivo(QStringLiteral("boleto.pdf"), "%PDF")),
              200);
    const QByteArray corpo = servidor.ultima().corpo;
    EXPECT_TRUE(corpo.contains("name=\"sendSignature\"\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                               "Content-Transfer-Encoding: 8bit\r\n\r\ntrue\r\n"));
    // closeTicket is expected as "True" with a capital letter while sendSignature is "true"; the
    // comparison is byte-exact, so changing either spelling fails this test.
    EXPECT_TRUE(corpo.contains("name=\"closeTicket\"\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                               "Content-Transfer-Encoding: 8bit\r\n\r\nTrue\r\n"));
    // The file part keeps the file's name and carries its raw bytes, here "%PDF", as binary
    // octet-stream.
    EXPECT_TRUE(corpo.contains("filename=\"boleto.pdf\"\r\nContent-Type: application/octet-stream\r\n"
                               "Content-Transfer-Encoding: binary\r\n\r\n%PDF\r\n"));
}

// An error status used to count as delivered; now it fails with the reason, like a request that failed.
TEST_F(AdaptadoresEnvioTest, TicketFailuresRaiseTheReasonInsteadOfAStatus) {
    const QString pdf = arquivo(QStringLiteral("a.pdf"), "x");
    const struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        bool comArquivo;
        QString motivo; // a prefix of the reason
        // In every row a text send expects one message box and a send with a file expects none.
        int caixas;     // message boxes shown
    } casos[] = {
        {"500 text",
         {500, R"({"error":"ERR_WAPP_NOT_INITIALIZED"})"},
         false,
         QStringLiteral("HTTP 500: ERR_WAPP_NOT_INITIALIZED"),
         1},
        {"403 file", {403, R"({"message":"Sem permissão"})"}, true, QString::fromUtf8("HTTP 403: Sem permissão"), 0},
        {"404 no body", {404, {}}, false, QStringLiteral("HTTP 404 Not Found"), 1},
        {"dropped text",
         {200, {}, {}, {}, 0, true},
         false,
         QStringLiteral("conexão interrompida: pode ter sido entregue"),
         1},
        {"dropped file",
         {200, {}, {}, {}, 0, true},
         true,
         QStringLiteral("conexão interrompida: pode ter sido entregue"),
         0},
        {"silent text",
         {200, "{}", "application/json", {}, 20000, false},
         false,
         QStringLiteral("tempo esgotado: pode ter sido entregue"),
         1},
    };
    for (const Caso& c : casos) {
        // Cleared each round so the box count belongs to this case alone.
        avisos.textos.clear();
        servidor.enfileirar(c.resposta);
        // An empty QString as the file makes this a text send.
        const QString motivo = falhaSaw(c.comArquivo ? pdf : QString());
        // Only a prefix is compared because the reason may carry more detail after it.
        EXPECT_TRUE(motivo.startsWith(c.motivo)) << c.nome << ": " << motivo.toStdString();
        EXPECT_EQ(avisos.textos.size(), c.caixas) << c.nome;
    }
}

// The reason names the missing path, and the empty list of received requests proves nothing went
// out.
TEST_F(AdaptadoresEnvioTest, TicketFileThatCannotBeOpenedFailsWithItsNameAndSendsNothing) {
    const QString motivo = falhaSaw(pasta.filePath(QStringLiteral("sumiu.pdf")));
    EXPECT_TRUE(motivo.startsWith(QString::fromUtf8("Arquivo não encontrado ou sem acesso: "))) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("sumiu.pdf")));
    EXPECT_TRUE(servidor.recebidas().isEmpty());
}

TEST_F(AdaptadoresEnvioTest, EvolutionTextAndFileBringBackTheMessageId) {
    // The same answer is given to every request, so both the text send and the media send below
    // must read "3EB0A1" from key.id.
    servidor.responder([](const teste::RequisicaoRecebida&) {
        return RespostaFalsa{
            201,
            R"({"key":{"remoteJid":"5582991234567@s.whatsapp.net","fromMe":true,"id":"3EB0A1"},"status":"PENDING"})"};
    });
    // Starts with a leftover reason to prove that a successful send clears it.
    FalhaEnvio falha{QStringLiteral("stale")};
    EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, {}, falha), QStringLiteral("3EB0A1"));
    EXPECT_EQ(falha.motivo, QString());
    auto r = servidor.ultima();
    EXPECT_EQ(r.alvo, "/message/sendText/loja");
    EXPECT_EQ(r.cabecalho("apikey"), "chave-instancia");
    // The Evolution text body carries the number without "@c.us", the text under "text" and a
    // delay of 1200.
    EXPECT_EQ(r.corpo, "{\"number\":\"5582991234567\",\"text\":\"" + kTexto.toUtf8() + "\",\"delay\":1200}");

    // The upper-case ".JPG" name still gives mediatype "image" and mimetype "image/jpeg", while
    // fileName keeps the name as written and the bytes travel base64-encoded in "media".
    const QString foto = arquivo(QStringLiteral("FOTO.JPG"), "jpeg");
    EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, foto, falha), QStringLiteral("3EB0A1"));
    r = servidor.ultima();
    EXPECT_EQ(r.alvo, "/message/sendMedia/loja");
    // The text travels as the caption only; the number in the form a text message gets.
    EXPECT_EQ(r.corpo, "{\"number\":\"5582991234567\",\"mediatype\":\"image\",\"mimetype\":\"image/jpeg\","
                       "\"caption\":\"" +
                           kTexto.toUtf8() + "\",\"fileName\":\"FOTO.JPG\",\"media\":\"" +
                           QByteArray("jpeg").toBase64() + "\"}");
}

// Each failure must give an empty id, a non-empty reason of at most 140 characters that never
// contains the instance key, and the right Natureza, all without any message box.
TEST_F(AdaptadoresEnvioTest, EvolutionFailuresGiveAnEmptyIdTheReasonAndItsNatureWithoutRaising) {
    using N = FalhaEnvio::Natureza;
    // The table's rules: 4xx statuses are Definitiva; a 500 is Passageira only for "Connection
    // Closed"; 502, 503 and 504 are Passageira; an unreadable success body, a dropped connection
    // and silence are Incerta.
    const struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        QString motivo; // a prefix of the reason
        N natureza;
    } casos[] = {
        {"schema",
         {400,
          R"({"status":400,"error":"Bad Request","response":{"message":[["instance requires property \"text\""]]}})"},
         QStringLiteral("HTTP 400: instance requires property \"text\""),
         N::Definitiva},
        {"unknown number",
         {400,
          R"({"status":400,"error":"Bad Request","response":{"message":[{"jid":"55@s.whatsapp.net","exists":false,"number":"55"}]}})"},
         QStringLiteral(R"(HTTP 400: {"jid":"55@s.whatsapp.net","exists":false,"number":"55"})"),
         N::Definitiva},
        {"unauthorized",
         {401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
         QStringLiteral("HTTP 401: Unauthorized"),
         N::Definitiva},
        {"WhatsApp reconnecting",
         {500, R"({"status":500,"error":"Internal Server Error","response":{"message":"Connection Closed"}})"},
         QStringLiteral("HTTP 500: Connection Closed"),
         N::Passageira},
        {"other server error",
         {500, R"({"status":500,"error":"Internal Server Error","response":{"message":"Cannot read properties"}})"},
         QStringLiteral("HTTP 500: Cannot read properties"),
         N::Definitiva},
        {"html page",
         {502, "<html><body>" + QByteArray(300, 'x') + "</body></html>", "text/html"},
         QStringLiteral("HTTP 502: <html><body>xxx"),
         N::Passageira},
        {"restarting",
         {503, "Service Unavailable", "text/plain"},
         QStringLiteral("HTTP 503: Service Unavailable"),
         N::Passageira},
        {"proxy time-out",
         {504, "Gateway Timeout", "text/plain"},
         QStringLiteral("HTTP 504: Gateway Timeout"),
         N::Passageira},
        {"message nested 200,000 levels deep",
         {400, R"({"status":400,"response":{"message":)" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}}"},
         QStringLiteral(R"(HTTP 400: {"status":400,"response":{"message":[[[[)"),
         N::Definitiva},
        {"accepted without key",
         {201, R"({"status":"PENDING"})"},
         QStringLiteral("resposta ilegível do gateway (HTTP 201): pode ter sido entregue"),
         N::Incerta},
        {"not json",
         {200, "OK", "text/plain"},
         QStringLiteral("resposta ilegível do gateway (HTTP 200): pode ter sido entregue"),
         N::Incerta},
        {"array", {201, "[]"}, QStringLiteral("resposta ilegível do gateway (HTTP 201)"), N::Incerta},
        {"dropped after the request",
         {200, {}, {}, {}, 0, true},
         QStringLiteral("conexão interrompida: pode ter sido entregue"),
         N::Incerta},
        {"silent",
         {201, R"({"key":{"id":"late"}})", "application/json", {}, 20000, false},
         QStringLiteral("tempo esgotado: pode ter sido entregue"),
         N::Incerta},
    };
    for (const Caso& c : casos) {
        servidor.enfileirar(c.resposta);
        FalhaEnvio falha;
        // Every failure gives an empty id, whatever the status.
        EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, {}, falha), QString()) << c.nome;
        EXPECT_FALSE(falha.motivo.isEmpty()) << c.nome;
        EXPECT_TRUE(falha.motivo.startsWith(c.motivo)) << c.nome << ": " << falha.motivo.toStdString();
        EXPECT_EQ(falha.natureza, c.natureza) << c.nome;
        // The 300-character HTML page and the 200,000-deep nesting would both go past this cap, so
        // their reasons must be cut; the nesting case also shows the reason quotes the raw body
        // start instead of an extracted message.
        EXPECT_LE(falha.motivo.size(), 140) << c.nome;
        // The API key sent in the request header must never leak into the reason.
        EXPECT_FALSE(falha.motivo.contains(QStringLiteral("chave-instancia"))) << c.nome;
    }
    // Unlike a failed ticket text send, no Evolution failure shows a message box.
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(AdaptadoresEnvioTest, AGatewayNobodyListensAtIsAPassingFaultOfBothGateways) {
    // The server is created and destroyed inside the lambda, leaving a URL that nobody listens at.
    const QString fechado = [] {
        ServidorFalso s;
        return QString::fromUtf8(s.url());
    }();
    ApiFonivo1.setEvolutionApiURL(fechado);
    FalhaEnvio falha;
    EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, {}, falha), QString());
    // A refused connection is Passageira for the Evolution path.
    EXPECT_EQ(falha.natureza, FalhaEnvio::Natureza::Passageira) << falha.motivo.toStdString();
    // The ticket path gets the same closed address, and its thrown ErroEnvio must carry a
    // FalhaEnvio with the same nature.
    Endpoint = fechado + QStringLiteral("/api/messages/send");
    try {
        adaptadores.Enviar_MensagemSaw({}, {}, kFone, kTexto, {});
        ADD_FAILURE() << "a refused connection must not count as delivered";
    } catch (const ErroEnvio& e) {
        EXPECT_EQ(e.falha().natureza, FalhaEnvio::Natureza::Passageira) << e.falha().motivo.toStdString();
    }
}

// Unlike the ticket reason, this one is exactly "Arquivo não encontrado: " followed by the path,
// and no request is made.
TEST_F(AdaptadoresEnvioTest, EvolutionMissingFileIsRefusedBeforeAnyRequest) {
    const QString sumiu = pasta.filePath(QStringLiteral("sumiu.pdf"));
    FalhaEnvio falha;
    EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, sumiu, falha), QString());
    EXPECT_EQ(falha.motivo, QString::fromUtf8("Arquivo não encontrado: ") + sumiu);
    EXPECT_TRUE(servidor.recebidas().isEmpty());
}

// An Unknown API version is refused with its own reason before any request.
TEST_F(AdaptadoresEnvioTest, EvolutionOfUnknownGenerationSendsNothingAndSaysSo) {
    ApiFonivo1.setVersionAPI(TVersionOption::Unknown);
    FalhaEnvio falha;
    EXPECT_EQ(adaptadores.Enviar_MensagemEvoApi({}, {}, kFone, kTexto, {}, falha), QString());
    EXPECT_EQ(falha.motivo, QString::fromUtf8("versão da Evolution API desconhecida"));
    EXPECT_TRUE(servidor.recebidas().isEmpty());
}

// Kinds the ticket system has no message for: an image goes as a file, a location and a contact as text.
TEST_F(AdaptadoresEnvioTest, TicketSendsImagesAsFilesAndLocationsAndContactsAsText) {
    // Key "1" selects the ticket-system delivery; the last two checks show that "0" and an empty
    // key select none.
    EntregaMensagens& ticket = *adaptadores.entregaPara(QStringLiteral("1"));
    // The image goes out as a file part, and its caption goes as the text part "Nossa caneta".
    const ResultadoEntrega imagem =
        ticket.imagem(kFone, QStringLiteral("Nossa caneta"), QByteArray("\x89PNG\r\n", 6), QStringLiteral("foto.png"));
    EXPECT_EQ(imagem.codigo, QStringLiteral("200"));
    const QByteArray enviado = servidor.ultima().corpo;
    EXPECT_TRUE(enviado.contains("filename=\"foto.png\"")) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains("Content-Transfer-Encoding: binary\r\n\r\n" + QByteArray("\x89PNG\r\n", 6) + "\r\n"));
    EXPECT_TRUE(enviado.contains("\r\n\r\nNossa caneta\r\n"));

    // A location is sent as the text "latitude, longitude", written as given, in the ordinary JSON
    // text body.
    EXPECT_EQ(ticket.localizacao(kFone, QStringLiteral("Centro"), -9.6658, -35.7353).codigo, QStringLiteral("200"));
    EXPECT_EQ(servidor.ultima().corpo, "{\"number\":\"5582991234567@c.us\",\"body\":\"-9.6658, -35.7353\","
                                       "\"sendSignature\":false,\"closeTicket\":true}");
    // A contact is sent as the text "name: phone".
    EXPECT_EQ(ticket.contato(kFone, QStringLiteral("Ana Souza"), QStringLiteral("(82) 99999-1234")).codigo,
              QStringLiteral("200"));
    EXPECT_EQ(servidor.ultima().corpo, "{\"number\":\"5582991234567@c.us\",\"body\":\"Ana Souza: (82) 99999-1234\","
                                       "\"sendSignature\":false,\"closeTicket\":true}");
    EXPECT_EQ(adaptadores.entregaPara(QStringLiteral("0")), nullptr);
    EXPECT_EQ(adaptadores.entregaPara(QString()), nullptr);
}

} // namespace
