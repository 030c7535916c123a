/*
 * Drives the in-process sandbox's Evolution-style routes in two ways: through the service's own
 * TApiFonivo client, set up by the fixture's cliente(), and through raw JSON posts from the
 * fixture's post helper. gtest builds a new fixture for each test, so each test gets a fresh
 * sandbox on its own port, and sandbox.linhas() holds only that test's printed messages. Accepted
 * sends are checked by the ids they return and by the single line the sandbox prints for each
 * delivered message. Refused requests (wrong key, malformed body) are checked by status and body,
 * and by no line being printed.
 */
#include "SandboxEmProcesso.h"
#include "gateways/evolution/TApiFonivo.h"
#include "http/ClienteHttp.h"
#include "support/Apoio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::SandboxEmProcesso;
using Json = nlohmann::ordered_json;

namespace {

// The sandbox member is created with default settings (generation 2, instance "loja"), and api_
// stays unconfigured until a test calls cliente().
class SandboxEvolution : public ::testing::Test {
protected:
    // Posts JSON directly, bypassing TApiFonivo, so tests can send bodies and keys the client
    // would never produce. The apikey header carries `chave`, which is the sandbox's own key
    // unless the test passes another.
    RespostaHttp post(const QString& caminho, const QByteArray& corpo,
                      const QByteArray& chave = SandboxEmProcesso::kChave) {
        RequisicaoHttp r;
        r.metodo = "POST";
        r.url = sandbox.url(caminho);
        r.cabecalhos = {{"Content-Type", "application/json"}, {"apikey", chave}};
        r.definirCorpo(corpo);
        // Refusals come back here as an ordinary response that tests inspect by .status and
        // .corpo; contrast the client path, where a 401 arrives as an ErroHttp.
        return ClienteHttp().executar(r);
    }
    // nlohmann throws parse_error if the body is not JSON, which fails the calling test.
    static Json json(const RespostaHttp& r) { return Json::parse(r.corpo.toStdString()); }
    // The service's Evolution API client, pointed at the sandbox.
    TApiFonivo& cliente() {
        api_.setEvolutionApiURL(sandbox.url({}));
        api_.setChaveApi(SandboxEmProcesso::kChave);
        // Must match the instance name the sandbox was built with; it is the last segment of every
        // route, as in /message/sendText/loja.
        api_.setNomeInstancia(QStringLiteral("loja"));
        // Matches the sandbox's default generation 2.
        api_.setVersionAPI(TVersionOption::V2);
        // Used for numbers that carry no area code. The numbers in these tests all carry their
        // own.
        api_.setDDDPadrao(QStringLiteral("82"));
        return api_;
    }

    SandboxEmProcesso sandbox;
    TApiFonivo api_;
};

// The client has only the URL set. It reads the server version and must derive generation V2 from
// it.
TEST_F(SandboxEvolution, ClientFindsGenerationTwo) {
    TApiFonivo api;
    api.setEvolutionApiURL(sandbox.url({}));
    EXPECT_EQ(api.ObterVersaoServidor(), QStringLiteral("2.3.6"));
    EXPECT_EQ(api.VersionAPI(), TVersionOption::V2);
}

TEST_F(SandboxEvolution, ClientsTextMediaAndAudioGetFreshIdsAndArePrinted) {
    const TApiFonivo& api = cliente();
    QTemporaryDir pasta;
    // A 3001-byte file, so the printed "(3001 bytes)" can be traced to this file's size.
    const QString boleto = teste::gravarArquivo(pasta, QStringLiteral("boleto.pdf"), QByteArray(3001, '\x01'));

    // The formatted number must reach the server as bare digits with 55 prepended: "(82) 9
    // 9123-4567" prints as 5582991234567.
    const QString a = api.EnviarMensagemDeTexto(QStringLiteral("(82) 9 9123-4567"), QString::fromUtf8("Olá 😀"));
    const QString b = api.EnviarMensagemDeMidia(QStringLiteral("5582991234567"), {}, QStringLiteral("Boleto"), boleto);
    const QString c = api.EnviarAudioGravado(QStringLiteral("5582991234567"), boleto, 0);
    for (const QString& id : {a, b, c})
        EXPECT_TRUE(id.startsWith(QStringLiteral("3EB0"))) << id.toStdString();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    const QStringList linhas = sandbox.linhas();
    // Exactly one line per message, in the order the calls were made.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].endsWith(QString::fromUtf8(" evolution 5582991234567 \"Olá 😀\""))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" evolution 5582991234567 \"Boleto\" boleto.pdf (3001 bytes)")))
        << linhas[1].toStdString();
    // An audio send prints an empty caption and the word audio where a file name would go.
    EXPECT_TRUE(linhas[2].endsWith(QStringLiteral(" evolution 5582991234567 \"\" audio (3001 bytes)")))
        << linhas[2].toStdString();
}

// Location and contact are sent through the client. Then bodies the server's schema refuses are
// posted to the same routes, and the line count staying at 2 shows that refused bodies print
// nothing.
TEST_F(SandboxEvolution, ClientsLocationAndContactAreDeliveredAndPrinted) {
    const TApiFonivo& api = cliente();
    const QString a =
        api.EnviarLocalizacao(QStringLiteral("5582991234567"), QStringLiteral("Centro"), {}, -9.6658, -35.7353);
    const QString b = api.EnviarContato(
        QStringLiteral("5582991234567"),
        Json::array({{{"fullName", "Ana Souza"}, {"wuid", "5582999991234"}, {"phoneNumber", "5582999991234"}}}));
    EXPECT_TRUE(a.startsWith(QStringLiteral("3EB0"))) << a.toStdString();
    EXPECT_TRUE(b.startsWith(QStringLiteral("3EB0"))) << b.toStdString();
    const QStringList linhas = sandbox.linhas();
    ASSERT_EQ(linhas.size(), 2);
    // The coordinates are printed as given, with the place name, as the message text.
    EXPECT_TRUE(
        linhas[0].endsWith(QString::fromUtf8(" evolution 5582991234567 \"localização Centro: -9.6658, -35.7353\"")))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" evolution 5582991234567 \"contato Ana Souza: 5582999991234\"")))
        << linhas[1].toStdString();

    // Bodies the server's schema refuses: coordinates as text, a contact without its number.
    EXPECT_EQ(post(QStringLiteral("/message/sendLocation/loja"),
                   R"({"number":"5582991234567","name":"x","latitude":"-9.6","longitude":-35.7})")
                  .status,
              400);
    // The contact lacks its number fields, so the schema refuses it with 400.
    EXPECT_EQ(post(QStringLiteral("/message/sendContact/loja"),
                   R"({"number":"5582991234567","contact":[{"fullName":"Ana"}]})")
                  .status,
              400);
    EXPECT_EQ(sandbox.linhas().size(), 2);
}

// A comma-separated list gives one entry per number, in order, each as digits with country code
// 55. A number check sends no message, so nothing is printed.
TEST_F(SandboxEvolution, ClientsNumberCheckGetsOneEntryPerNumber) {
    QString erro;
    const auto resposta = cliente().ExistWhats(QStringLiteral("5582991234567,(11) 9123-4567"), erro);
    EXPECT_EQ(erro, QString());
    ASSERT_TRUE(resposta.has_value());
    EXPECT_EQ(
        *resposta,
        Json::parse(R"([{"jid":"5582991234567@s.whatsapp.net","exists":true,"number":"5582991234567","name":""},)"
                    R"({"jid":"5511991234567@s.whatsapp.net","exists":true,"number":"5511991234567","name":""}])"));
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

TEST_F(SandboxEvolution, AQueueRowsAddressGoesToTheDigitsBeforeTheAtAsOnTheServer) {
    const RespostaHttp r = post(QStringLiteral("/message/sendMedia/loja"),
                                R"({"number":"5582991234567@c.us","mediatype":"document","fileName":"a.pdf",)"
                                R"("caption":"Nota","media":"JVBERg=="})");
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(json(r)["key"]["remoteJid"], "5582991234567@s.whatsapp.net");
    const RespostaHttp grupo =
        post(QStringLiteral("/message/sendText/loja"), R"({"number":"120363025@g.us","text":"Oi"})");
    EXPECT_EQ(json(grupo)["key"]["remoteJid"], "120363025@g.us");
    const QStringList linhas = sandbox.linhas();
    ASSERT_EQ(linhas.size(), 2);
    // "(4 bytes)" is the decoded size of the 8-character base64 media, not the length of the text.
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" evolution 5582991234567 \"Nota\" a.pdf (4 bytes)")))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" evolution 120363025@g.us \"Oi\""))) << linhas[1].toStdString();
}

// The client throws ErroHttp on the sandbox's 401. Reaching ADD_FAILURE means the send was
// accepted.
TEST_F(SandboxEvolution, ClientWithAnotherKeyIsRefused) {
    TApiFonivo& api = cliente();
    api.setChaveApi(QStringLiteral("outra"));
    try {
        api.EnviarMensagemDeTexto(QStringLiteral("5582991234567"), QStringLiteral("x"));
        ADD_FAILURE() << "accepted";
    } catch (const ErroHttp& e) {
        EXPECT_EQ(e.status(), 401);
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

// The body fits only sendText's schema, yet every route answers 401 for both a wrong key and an
// empty one. So the key is checked before the body.
TEST_F(SandboxEvolution, WrongOrMissingKeyIsRefusedOnEveryRoute) {
    for (const char* caminho : {"/message/sendText/loja", "/message/sendMedia/loja", "/message/sendWhatsAppAudio/loja",
                                "/chat/whatsappNumbers/loja"}) {
        for (const QByteArray& chave : {QByteArray("outra"), QByteArray()}) {
            const RespostaHttp r = post(QString::fromUtf8(caminho), R"({"number":"55","text":"x"})", chave);
            EXPECT_EQ(r.status, 401) << caminho;
            // The refusal body must match byte for byte, not just as JSON.
            EXPECT_EQ(r.corpo, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})");
        }
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

// Each case pairs a bad body with the message the 400 must carry. Schema errors come as a nested
// array; the other checks come as a flat one.
TEST_F(SandboxEvolution, MalformedBodiesGetTheServersBadRequest) {
    const struct {
        const char* caminho;
        QByteArray corpo;
        const char* mensagem;
    } casos[] = {
        {"/message/sendText/loja", R"({"number":"55"})", R"([["instance requires property \"text\""]])"},
        {"/message/sendText/loja", R"({"number":"55","text":7})", R"([["instance.text is not of a type(s) string"]])"},
        {"/message/sendText/loja", "not json", R"(["request body is not a JSON object"])"},
        {"/message/sendMedia/loja", R"({"number":"55","mediatype":"image","media":"data:image/png;base64,AAAA"})",
         R"(["media must be a url or base64"])"},
        {"/message/sendWhatsAppAudio/loja", R"({"number":"55","audio":"data:audio/ogg;base64,AAAA"})",
         R"(["media must be a url or base64"])"},
        {"/chat/whatsappNumbers/loja", R"({"numbers":"55"})", R"([["instance.numbers is not of a type(s) array"]])"},
    };
    for (const auto& c : casos) {
        const RespostaHttp r = post(QString::fromUtf8(c.caminho), c.corpo);
        EXPECT_EQ(r.status, 400) << c.corpo.constData();
        // The case's message is spliced into the Bad Request envelope and compared as parsed JSON,
        // so whitespace is ignored; with ordered_json, key order still counts.
        EXPECT_EQ(json(r), Json::parse(std::string(R"({"status":400,"error":"Bad Request","response":{"message":)") +
                                       c.mensagem + "}}"))
            << c.corpo.constData();
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

} // namespace
