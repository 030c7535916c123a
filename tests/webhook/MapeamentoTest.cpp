/*
 * Turns each sample webhook event into the queue rows the listener writes, with one parameterized
 * case per sample for generations v1 and v2. The expected fields are session, contact, message
 * text, origin routine and, for files, a staging row in QN_Whatsapp_Fila_Base64 linked by Ordem.
 * Cases with an empty fone must leave no row and send no request to the fake server. A separate
 * test builds two variants by editing a sample's JSON.
 */
#include "webhook/MundoWebhook.h"

namespace talvora::teste {
namespace {

// What a received example becomes in the queue; an empty `fone` means no row at all.
struct Caso {
    // The sample's name, passed to corpoExemplo.
    const char* exemplo;
    // Expected ID_Sessao; the cases give "1" for v1 samples and "2" for v2.
    const char* sessao;
    const char* fone;
    const char* mensagem;
    // Expected Rotina_Origem: "base64" for file cases, empty for text.
    const char* rotina;
    const char* tipo; // staging row (a file): MIME type, name
    const char* nome;
};

class Mapeamento : public ::testing::TestWithParam<Caso> {};

TEST_P(Mapeamento, ExemploViraLinhaComoOGatewayDeRecebimentoEscreve) {
    const Caso& caso = GetParam();
    MundoWebhook m;
    // Every media fetch answers the same base64, so every file case must store that exact text.
    m.evolution.responder([](const RequisicaoRecebida&) {
        return RespostaFalsa{200, R"({"mediaType":"x","mimetype":"x","base64":"QUJDRA=="})"};
    });
    ASSERT_EQ(m.status(corpoExemplo(QLatin1String(caso.exemplo))), 200);

    QSqlQuery q = m.inst.conexao.executar(
        QStringLiteral("Select ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Interpretar, "
                       "Data_Agendado, Data_Enviado, ID_Msg_Recebida, Ordem From QN_Principal.QN_Whatsapp_Fila"));
    // No row expected, and the listener must not have asked the server for media either.
    if (QLatin1String(caso.fone).isEmpty()) {
        EXPECT_FALSE(q.next());
        EXPECT_EQ(m.evolution.recebidas().size(), 0);
        return;
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QLatin1String(caso.sessao));
    EXPECT_EQ(q.value(1).toString(), QLatin1String(caso.fone));
    // Every sample's contact is named Cliente Um.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Cliente Um"));
    EXPECT_EQ(q.value(3).toString(), QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(q.value(4).toString(), QLatin1String(caso.rotina));
    // Each written row must have Interpretar = 1 and no scheduled or sent date.
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_TRUE(q.value(7).isNull());
    // The received message id is recorded, which is what repeat detection relies on.
    EXPECT_FALSE(q.value(8).toString().isEmpty());
    // Ordem is the key the staging row refers to through Ordem_Whatsapp_Fila.
    const QString ordem = q.value(9).toString();
    EXPECT_FALSE(q.next());

    QSqlQuery b = m.inst.conexao.executar(
        QStringLiteral("Select Tipo, Nome, Arquivo, typeof(Arquivo) From QN_Principal.QN_Whatsapp_Fila_Base64 Where "
                       "Ordem_Whatsapp_Fila = :o"),
        {{QStringLiteral("o"), ordem}});
    if (QLatin1String(caso.tipo).isEmpty()) {
        EXPECT_FALSE(b.next());
        return;
    }
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toString(), QLatin1String(caso.tipo));
    EXPECT_EQ(b.value(1).toString(), QLatin1String(caso.nome));
    EXPECT_EQ(b.value(2).toString(), QStringLiteral("QUJDRA=="));
    // Stored as text, as another program writing the table would store it.
    EXPECT_EQ(b.value(3).toString(), QStringLiteral("text"));
}

// Text, image, document and audio samples each produce a row in both generations. Only the
// document keeps a real file name in the staging row. The remaining samples produce nothing.
INSTANTIATE_TEST_SUITE_P(
    Exemplos, Mapeamento,
    ::testing::Values(
        Caso{"v1-local__messages.upsert__TXTIN0", "1", "5511988887777@c.us", "Oi, quero um orçamento", "", "", ""},
        Caso{"v2-local__messages.upsert__TXTIN0", "2", "5511988887777@c.us", "Oi, quero um orçamento", "", "", ""},
        Caso{"v1-local__messages.upsert__IMGIN0", "1", "5511988887777@c.us", "Foto do produto", "base64", "image/png",
             "undefined"},
        Caso{"v2-local__messages.upsert__IMGIN0", "2", "5511988887777@c.us", "Foto do produto", "base64", "image/png",
             "undefined"},
        Caso{"v1-local__messages.upsert__DOCIN0", "1", "5511988887777@c.us", "Segue o pedido", "base64",
             "application/pdf", "orcamento.pdf"},
        Caso{"v2-local__messages.upsert__DOCIN0", "2", "5511988887777@c.us", "Segue o pedido", "base64",
             "application/pdf", "orcamento.pdf"},
        Caso{"v1-local__messages.upsert__AUDIN0", "1", "5511988887777@c.us", "", "base64", "audio/ogg", "undefined"},
        Caso{"v2-local__messages.upsert__AUDIN0", "2", "5511988887777@c.us", "", "base64", "audio/ogg", "undefined"},
        Caso{"v1-local__messages.upsert__GRPIN0", "", "", "", "", "", ""},
        Caso{"v2-local__messages.upsert__GRPIN0", "", "", "", "", "", ""},
        Caso{"v1-local__messages.upsert__TXTME0", "", "", "", "", "", ""},
        Caso{"v2-local__messages.upsert__TXTME0", "", "", "", "", "", ""},
        Caso{"v2-local__send.message__conversation", "", "", "", "", "", ""},
        Caso{"v1-local__send.message__extendedTextMessage", "", "", "", "", "", ""},
        Caso{"v1-local__contacts.upsert", "", "", "", "", "", ""},
        Caso{"v2-local__messages.update__READ-in", "", "", "", "", "", ""}));

// A document wrapped with its caption (as generation 1 posts it) and a status broadcast, made from the
// examples: the first is a file row, the second nothing.
TEST(MapeamentoVariantes, DocumentoComLegendaEStatusBroadcast) {
    MundoWebhook m;
    nlohmann::json doc = corpoExemplo(QStringLiteral("v1-local__messages.upsert__DOCIN0"));
    nlohmann::json interno = doc["data"]["message"]["documentMessage"];
    // Rewraps the document inside documentWithCaptionMessage, with its content inline, so no fetch
    // is needed.
    doc["data"]["message"] = {{"documentWithCaptionMessage", {{"message", {{"documentMessage", interno}}}}},
                              {"base64", "UERG"}};
    nlohmann::json broadcast = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0"));
    // Same text sample, but from status@broadcast, which must be ignored.
    broadcast["data"]["key"]["remoteJid"] = "status@broadcast";
    // A new id, so ignoring it cannot be explained as a repeat of the document.
    broadcast["data"]["key"]["id"] = "OUTRO";
    ASSERT_EQ(m.status(doc), 200);
    ASSERT_EQ(m.status(broadcast), 200);
    // One row only: the document's row. The broadcast added none.
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 1);
    EXPECT_EQ(m.inst.valor(QStringLiteral("Select Mensagem || '|' || Rotina_Origem From QN_Principal.QN_Whatsapp_Fila"))
                  .toString(),
              QStringLiteral("Segue o pedido|base64"));
    EXPECT_EQ(m.inst
                  .valor(QStringLiteral("Select Tipo || '|' || Nome || '|' || Arquivo From "
                                        "QN_Principal.QN_Whatsapp_Fila_Base64"))
                  .toString(),
              QStringLiteral("application/pdf|orcamento.pdf|UERG"));
    // The content came with the event: the server was not asked for it.
    EXPECT_EQ(m.evolution.recebidas().size(), 0);
}

} // namespace
} // namespace talvora::teste
