/*
 * Tests the webhook calls of the Evolution gateway through ApiFonivoTeste, against a ServidorFalso
 * that answers from a queue filled by enfileirar and records each request for recebidas and
 * ultima. DefinirWebhook posts settings to /webhook/set/loja in a body shaped by the API
 * generation. ObterWebhook gets /webhook/find/loja and reads either generation's shape into an
 * optional TWebhook. Refusals, an error body under a success status, a dropped connection and
 * unexpected JSON shapes must all raise.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The settings used in both directions; ByEvents is never set, and both expected bodies show it as
// false.
TWebhook webhookDoServico() {
    TWebhook w;
    w.Enabled = true;
    w.Url = "http://192.168.0.10:8085/webhook/segredo-de-teste-1234";
    w.Events = {"MESSAGES_UPSERT", "MESSAGES_UPDATE", "SEND_MESSAGE", "CONNECTION_UPDATE"};
    w.Base64 = true;
    return w;
}

TEST(DefinirWebhook, PostsTheBodyOfEachGenerationWithTheInstanceKey) {
    const QByteArray eventos = R"(["MESSAGES_UPSERT","MESSAGES_UPDATE","SEND_MESSAGE","CONNECTION_UPDATE"])";
    // Each generation gets its own server; generation 1 sends the same fields flat, with
    // snake_case names for the by-events and base64 flags.
    for (
        const auto& [versao, corpo] : {
            // Generation 2 wraps the settings in "webhook", under camelCase names.
            std::pair{
                TVersionOption::V2,
                R"({"webhook":{"enabled":true,"url":"http://192.168.0.10:8085/webhook/segredo-de-teste-1234","byEvents":false,"base64":true,"events":)" +
                    eventos + "}}"},
            std::pair{
                TVersionOption::V1,
                R"({"enabled":true,"url":"http://192.168.0.10:8085/webhook/segredo-de-teste-1234","webhook_by_events":false,"webhook_base64":true,"events":)" +
                    eventos + "}"},
        }) {
        ServidorFalso s;
        // Queues a 201 so the call completes; only the request that went out is checked.
        s.enfileirar({201, R"({"webhook":{"instanceName":"loja","webhook":{"url":"x","enabled":true}}})"});
        ApiFonivoTeste api(s, versao);
        api.DefinirWebhook(webhookDoServico());
        ASSERT_EQ(s.recebidas().size(), 1);
        teste::verificarPostJson(s, s.ultima(), "/webhook/set/loja", corpo);
    }
}

TEST(DefinirWebhook, RefusalsReachTheCallerAndAnUnknownGenerationSendsNothing) {
    ServidorFalso s;
    ApiFonivoTeste desconhecida(s, TVersionOption::Unknown);
    // An Unknown generation throws before any request, so the server's record stays empty.
    EXPECT_THROW(desconhecida.DefinirWebhook(webhookDoServico()), Erro);
    EXPECT_TRUE(s.recebidas().isEmpty());

    ApiFonivoTeste api(s, TVersionOption::V2);
    // A plain 401 and an error built by erroEvolution; each must come back as ErroHttp with the
    // same status.
    const RespostaFalsa recusas[] = {
        {401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
        teste::erroEvolution(400, R"([["instance requires property \"url\""]])"),
    };
    for (const RespostaFalsa& r : recusas) {
        s.enfileirar(r);
        try {
            api.DefinirWebhook(webhookDoServico());
            ADD_FAILURE() << "nothing raised for " << r.status;
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.status(), r.status);
        }
    }
    // A success status whose body reports an error is no success.
    s.enfileirar({201, R"({"error":true,"message":"webhook not saved"})"});
    EXPECT_THROW(api.DefinirWebhook(webhookDoServico()), Erro);
    RespostaFalsa queda;
    // derrubar makes the server drop the connection, which surfaces as an ErroHttp flagged as a
    // transport failure.
    queda.derrubar = true;
    s.enfileirar(queda);
    try {
        api.DefinirWebhook(webhookDoServico());
        ADD_FAILURE() << "nothing raised for a dropped connection";
    } catch (const ErroHttp& e) {
        EXPECT_TRUE(e.transporte());
    }
}

TEST(ObterWebhook, ReadsWhatEachGenerationKeeps) {
    struct Caso {
        const char* nome;
        QByteArray corpo;
        std::optional<TWebhook> esperado;
    };
    // Reading back either generation's body must give the same settings that were posted; v2's
    // extra fields, such as id and the timestamps, are ignored.
    TWebhook completo = webhookDoServico();
    // The disabled, by-events body with null events is expected to read as a webhook with only Url
    // and ByEvents set.
    TWebhook porEvento;
    porEvento.Url = "https://erp.loja/wh";
    porEvento.ByEvents = true;
    const Caso casos[] = {
        {"v2",
         R"({"id":"cm1","url":"http://192.168.0.10:8085/webhook/segredo-de-teste-1234","headers":{},"enabled":true,"events":["MESSAGES_UPSERT","MESSAGES_UPDATE","SEND_MESSAGE","CONNECTION_UPDATE"],"webhookByEvents":false,"webhookBase64":true,"createdAt":"2026-12-14T20:00:00.000Z","updatedAt":"2026-12-14T20:00:00.000Z","instanceId":"433d"})",
         completo},
        {"v1",
         R"({"enabled":true,"url":"http://192.168.0.10:8085/webhook/segredo-de-teste-1234","events":["MESSAGES_UPSERT","MESSAGES_UPDATE","SEND_MESSAGE","CONNECTION_UPDATE"],"webhook_by_events":false,"webhook_base64":true})",
         completo},
        {"v1 desligado, eventos nulos",
         R"({"enabled":false,"url":"https://erp.loja/wh","events":null,"webhook_by_events":true})", porEvento},
        {"v2 sem webhook", "null", std::nullopt},
        {"sem corpo", "", std::nullopt},
        {"objeto vazio", "{}", std::nullopt},
    };
    for (const Caso& c : casos) {
        ServidorFalso s;
        s.enfileirar({200, c.corpo});
        // Every case runs against a V2 api, yet the v1 bodies parse too, so reading accepts both
        // sets of names.
        ApiFonivoTeste api(s, TVersionOption::V2);
        EXPECT_EQ(api.ObterWebhook(), c.esperado) << c.nome;
        teste::verificarGet(s, s.ultima(), "/webhook/find/loja", "chave-da-instancia");
    }
}

// A 404 raises ErroHttp; a 200 carrying an array instead of an object, or events as a string,
// raises Erro.
TEST(ObterWebhook, ErrorsAndWrongShapesFail) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V1);
    s.enfileirar(teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"));
    EXPECT_THROW(api.ObterWebhook(), ErroHttp);
    s.enfileirar({200, R"([{"url":"x"}])"});
    EXPECT_THROW(api.ObterWebhook(), Erro);
    s.enfileirar({200, R"({"url":"x","events":"MESSAGES_UPSERT"})"});
    EXPECT_THROW(api.ObterWebhook(), Erro);
}

} // namespace
