/*
 * Checks how the webhook listener gets the file of an incoming image when the event lacks it. The
 * listener posts to the fake Evolution server's getBase64FromMediaMessage route, stores the
 * returned base64 in QN_Whatsapp_Fila_Base64, and answers 200. A failed fetch answers 503, which
 * asks for a resend, and writes no row. After limiteBuscaMidiaSegundos, a failed fetch instead
 * writes the message row without its file. Content carried in the event, or already stored, means
 * no request to the server.
 */
#include "webhook/MundoWebhook.h"

namespace talvora::teste {
namespace {

// The IMGIN0 sample has no content of its own; its message id is CIMGIN0000000002.
nlohmann::json imagem() {
    return corpoExemplo(QStringLiteral("v2-local__messages.upsert__IMGIN0"));
}

TEST(BuscaMidia, PedidoAoServidorComRotaCabecalhosECorpoExatos) {
    MundoWebhook m;
    m.evolution.responder([](const RequisicaoRecebida&) {
        return RespostaFalsa{201, R"({"mediaType":"imageMessage","mimetype":"image/png","base64":"iVBORw0K"})"};
    });
    ASSERT_EQ(m.status(imagem()), 200);
    ASSERT_EQ(m.evolution.recebidas().size(), 1);
    const RequisicaoRecebida r = m.evolution.ultima();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.alvo, "/chat/getBase64FromMediaMessage/wh2");
    EXPECT_EQ(r.cabecalho("apikey"), "tok-123");
    EXPECT_EQ(r.cabecalho("Content-Type"), "application/json");
    // The message is named only by its key id, with convertToMp4 false.
    EXPECT_EQ(r.corpo, R"({"message":{"key":{"id":"CIMGIN0000000002"}},"convertToMp4":false})");
    EXPECT_EQ(m.inst.valor(QStringLiteral("Select Arquivo From QN_Principal.QN_Whatsapp_Fila_Base64")).toString(),
              QStringLiteral("iVBORw0K"));
}

TEST(BuscaMidia, ConteudoNoEventoNaoPedeNadaAoServidorEUmEventoRepetidoTambemNao) {
    MundoWebhook m;
    nlohmann::json e = imagem();
    // Written with an escaped slash, as some encoders do: read all the same.
    const std::string conteudo = "iVBORw0KGgo/AAA=";
    e["data"]["message"]["base64"] = conteudo;
    std::string corpo = e.dump();
    // Changes the first "Ggo/" to "Ggo\/". This is a valid JSON escape for "/", so the stored text
    // must still equal `conteudo`.
    corpo.replace(corpo.find("Ggo/"), 4, "Ggo\\/");
    ASSERT_EQ(m.postar(corpo)->status, 200);
    // Posted again without the content: already stored, the server is not asked.
    ASSERT_EQ(m.status(imagem()), 200);
    // Neither post reached the server: the first carried the content, and the second found it
    // stored.
    EXPECT_EQ(m.evolution.recebidas().size(), 0);
    EXPECT_EQ(m.inst.valor(QStringLiteral("Select Arquivo From QN_Principal.QN_Whatsapp_Fila_Base64")).toString(),
              QString::fromStdString(conteudo));
}

TEST(BuscaMidia, FalhaResponde503EDepoisDoLimiteGravaSemOArquivoComUmaLinha) {
    // A 1-second limit keeps the wait below short.
    MundoWebhook m([](ConfiguracaoWebhook& c) { c.limiteBuscaMidiaSegundos = 1; });
    m.evolution.responder([](const RequisicaoRecebida&) {
        return RespostaFalsa{400, R"({"status":400,"error":"Bad Request","response":{"message":["x"]}})"};
    });
    // The first failure writes nothing and logs one line, so the server's resend is what retries.
    EXPECT_EQ(m.status(imagem()), 503);
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 0);
    EXPECT_EQ(m.linhas().filter(QStringLiteral("arquivo da mensagem CIMGIN0000000002 não obtido do servidor")).size(),
              1);
    // Sleeps past the 1-second limit.
    QThread::msleep(1100);
    EXPECT_EQ(m.status(imagem()), 200);
    // The second post still asks the server (2 requests in all). Its failure now leads to writing
    // the message without the file.
    EXPECT_EQ(m.evolution.recebidas().size(), 2);
    EXPECT_EQ(m.inst.valor(QStringLiteral("Select Mensagem || '|' || Rotina_Origem From QN_Principal.QN_Whatsapp_Fila"))
                  .toString(),
              QStringLiteral("Foto do produto|base64"));
    QSqlQuery q =
        m.inst.conexao.executar(QStringLiteral("Select Tipo, Arquivo From QN_Principal.QN_Whatsapp_Fila_Base64"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("image/png"));
    // The type comes from the event, while Arquivo stays NULL.
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(m.linhas().filter(QStringLiteral("a mensagem é gravada sem o arquivo")).size(), 1);
}

// A dropped connection and an answer with empty base64 both count as failures: each gets 503 and
// writes no row.
TEST(BuscaMidia, ServidorForaDoArRespondeSemGravar) {
    MundoWebhook m;
    m.evolution.responder([](const RequisicaoRecebida&) {
        RespostaFalsa r;
        r.derrubar = true;
        return r;
    });
    EXPECT_EQ(m.status(imagem()), 503);
    m.evolution.responder([](const RequisicaoRecebida&) { return RespostaFalsa{200, R"({"base64":""})"}; });
    EXPECT_EQ(m.status(imagem()), 503);
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 0);
}

} // namespace
} // namespace talvora::teste
