/*
 * Tests the in-process sandbox's webhook posts. ClienteComWebhook joins a ServidorFalso receiver,
 * a SandboxEmProcesso of generation 1 or 2, and a TApiFonivo that registers the receiver's URL
 * through the sandbox. Customer messages, and receipts for messages the service sends, arrive at
 * the receiver as posts whose JSON bodies are checked field by field. Other tests cover a refused
 * post sent again unchanged, and posting that gives up after its attempts.
 */
#include "SandboxEmProcesso.h"
#include "gateways/evolution/TApiFonivo.h"
#include "http/ClienteHttp.h"
#include "support/ServidorFalso.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::RespostaFalsa;
using teste::SandboxEmProcesso;
using teste::ServidorFalso;
using Json = nlohmann::ordered_json;

namespace {

// Short timings keep retries within the tests' waits; tentativas is the exact number of posts the
// last test expects.
constexpr sandbox::ClienteSimulado::Tempos kRapido{100, 200, 100, 5};

// The sandbox and the service's webhook (a fake peer that records every byte), joined the way an operator joins
// them: `webhook set` through the service's own client.
struct ClienteComWebhook {
    // receptor is declared first, so its URL exists before the webhook is set, and it is destroyed
    // after sandbox and api.
    explicit ClienteComWebhook(int geracao) : sandbox(geracao, kRapido) {
        api.setEvolutionApiURL(sandbox.url({}));
        api.setChaveApi(SandboxEmProcesso::kChave);
        api.setNomeInstancia(QStringLiteral("loja"));
        api.setDDDPadrao(QStringLiteral("82"));
        // Runs before DefinirWebhook; the first test then expects VersionAPI to match the
        // generation.
        api.ObterVersaoServidor();
        TWebhook w;
        w.Enabled = true;
        w.Url = QString::fromUtf8(receptor.url("/webhook/segredo-com-16-letras"));
        w.Events = {QStringLiteral("MESSAGES_UPSERT"), QStringLiteral("MESSAGES_UPDATE")};
        w.Base64 = true;
        api.DefinirWebhook(w);
    }
    RespostaHttp clienteEscreve(const QByteArray& corpo) {
        RequisicaoHttp r;
        r.metodo = "POST";
        r.url = sandbox.url(QStringLiteral("/sandbox/customer"));
        r.cabecalhos = {{"Content-Type", "application/json"}, {"apikey", SandboxEmProcesso::kChave}};
        r.definirCorpo(corpo);
        return ClienteHttp().executar(r);
    }
    // Parses the i-th post the receiver got, in arrival order.
    Json corpo(int i) const { return Json::parse(receptor.recebidas().at(i).corpo.toStdString()); }

    ServidorFalso receptor;
    SandboxEmProcesso sandbox;
    TApiFonivo api;
};

// The members every event carries whatever its time: what the example bodies of each generation show.
void verificarEnvelope(const Json& e, int geracao, const char* evento, int porta) {
    EXPECT_EQ(e["event"], evento);
    EXPECT_EQ(e["instance"], "loja");
    EXPECT_EQ(e["destination"], "http://127.0.0.1:" + std::to_string(porta) + "/webhook/segredo-com-16-letras");
    EXPECT_EQ(e["sender"], "5582900000000@s.whatsapp.net");
    EXPECT_TRUE(e["date_time"].is_string());
    // Only generation-2 bodies carry the apikey member.
    EXPECT_EQ(e.contains("apikey"), geracao == 2);
}

TEST(SandboxCliente, PostsTheCustomersTextAndTheReceiptsOfEachSentMessageInTheGenerationsShape) {
    for (const int geracao : {1, 2}) {
        SCOPED_TRACE(geracao);
        // A fresh world per generation, so received posts are indexed from 0 again.
        ClienteComWebhook mundo(geracao);
        EXPECT_EQ(mundo.api.VersionAPI(), geracao == 2 ? TVersionOption::V2 : TVersionOption::V1);
        ASSERT_EQ(mundo.clienteEscreve(R"({"number":"5582999990003@c.us","name":"Carla","text":"preco#1001"})").status,
                  201);
        ASSERT_TRUE(mundo.receptor.aguardar(1));
        const teste::RequisicaoRecebida pedido = mundo.receptor.ultima();
        EXPECT_EQ(pedido.metodo, "POST");
        EXPECT_EQ(pedido.alvo, "/webhook/segredo-com-16-letras");
        EXPECT_EQ(pedido.cabecalho("Content-Type"), "application/json");
        EXPECT_EQ(pedido.cabecalho("User-Agent"), "axios/1.22.0");
        const Json upsert = mundo.corpo(0);
        verificarEnvelope(upsert, geracao, "messages.upsert", mundo.receptor.porta());
        const Json& dados = upsert["data"];
        EXPECT_EQ(dados["key"]["remoteJid"], "5582999990003@s.whatsapp.net");
        EXPECT_EQ(dados["key"]["fromMe"], false);
        EXPECT_FALSE(dados["key"]["id"].get<std::string>().empty());
        EXPECT_EQ(dados["pushName"], "Carla");
        EXPECT_TRUE(dados["messageTimestamp"].is_number_integer());
        if (geracao == 2) {
            EXPECT_EQ(dados["message"], Json({{"conversation", "preco#1001"}}));
            EXPECT_EQ(dados["messageType"], "conversation");
            EXPECT_EQ(dados["status"], "DELIVERY_ACK");
        } else {
            EXPECT_EQ(dados["message"], Json({{"extendedTextMessage", {{"text", "preco#1001"}}}}));
            EXPECT_EQ(dados["messageType"], "extendedTextMessage");
            EXPECT_EQ(dados["owner"], "loja");
        }

        // The service answers; the customer's phone then reports the answer delivered, then read.
        mundo.api.setVersionAPI(TVersionOption::V2); // the sandbox's send routes take generation-2 bodies
        const QString id =
            mundo.api.EnviarMensagemDeTexto(QStringLiteral("5582999990003@c.us"), QStringLiteral("R$ 4,50"));
        // Three posts: the customer's upsert, then the delivered and read receipts.
        ASSERT_TRUE(mundo.receptor.aguardar(3));
        const char* status[] = {"DELIVERY_ACK", "READ"};
        for (int i = 0; i < 2; ++i) {
            const Json update = mundo.corpo(1 + i);
            verificarEnvelope(update, geracao, "messages.update", mundo.receptor.porta());
            const Json& d = update["data"];
            EXPECT_EQ(d["status"], status[i]);
            EXPECT_EQ(d["fromMe"], true);
            EXPECT_EQ(d["remoteJid"], "5582999990003@s.whatsapp.net");
            // Generation 2 calls the message id keyId, generation 1 id; only generation 1 adds
            // datetime.
            EXPECT_EQ(d[geracao == 2 ? "keyId" : "id"], id.toStdString());
            EXPECT_EQ(d.contains("datetime"), geracao == 1);
        }
    }
}

TEST(SandboxCliente, AnEventNotTakenIsPostedAgainIdenticalAndFindShowsTheWebhook) {
    ClienteComWebhook mundo(2);
    // Only the first post is refused with 503. The retry falls back to the default 200 "{}", and
    // its body must equal the first.
    mundo.receptor.enfileirar({503, R"({"erro":"banco ocupado"})"});
    mundo.clienteEscreve(R"({"number":"5582999990003","name":"Carla","text":"horario"})");
    ASSERT_TRUE(mundo.receptor.aguardar(2));
    const auto pedidos = mundo.receptor.recebidas();
    EXPECT_EQ(pedidos[0].corpo, pedidos[1].corpo);
    EXPECT_EQ(mundo.api.ObterWebhook()->Url, QString::fromUtf8(mundo.receptor.url("/webhook/segredo-com-16-letras")));
    EXPECT_TRUE(mundo.api.ObterWebhook()->Base64);
}

TEST(SandboxCliente, GivesUpAfterItsAttemptsAndHoldsTheCustomersMessagesUntilAWebhookIsKnown) {
    ServidorFalso receptor;
    // Every post fails with 500, so the event is tried until its attempts run out.
    receptor.responder([](const teste::RequisicaoRecebida&) { return RespostaFalsa{500, "{}"}; });
    SandboxEmProcesso sandbox(1, kRapido);
    sandbox.cliente().mensagemDoCliente("5582999990003", "Carla", "oi");
    sandbox.cliente().mensagemEnviada("5582999990003@s.whatsapp.net", "3EB0SEMWEBHOOK"); // no receipts later
    // 300 ms with no webhook known: the customer's message must be held, not posted.
    QTest::qWait(300);
    EXPECT_TRUE(receptor.recebidas().isEmpty()); // no webhook yet
    sandbox.cliente().definirWebhook(receptor.url("/webhook/s").toStdString(), true);
    ASSERT_TRUE(receptor.aguardar(kRapido.tentativas));
    // A further 400 ms shows no post beyond the attempts.
    QTest::qWait(400);
    EXPECT_EQ(receptor.recebidas().size(), kRapido.tentativas);
    // Posting by event appends the event's name, as a server does.
    EXPECT_EQ(receptor.ultima().alvo, "/webhook/s/messages-upsert");
}

} // namespace
