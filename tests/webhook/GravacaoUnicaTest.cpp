/*
 * Checks that each received message is written to the queue once, keyed by its message id.
 * Repeats, reordering, concurrent posts and a row already written by another service all leave one
 * row and answer 200. A locked database answers 503 and writes neither the queue row nor the file
 * row, so a later resend can write both.
 */
#include "webhook/MundoWebhook.h"

#include "comum/Erro.h"

namespace talvora::teste {
namespace {

// Rows in the queue table, one per stored message.
qint64 linhas(MundoWebhook& m) {
    return m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila"));
}

TEST(GravacaoUnica, EventoRepetidoOuForaDeOrdemNaoCriaNada) {
    MundoWebhook m;
    nlohmann::json primeiro = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0"));
    nlohmann::json segundo = primeiro;
    segundo["data"]["key"]["id"] = "CTXTIN0000000002";
    segundo["data"]["message"]["conversation"] = "Segunda";
    // The second overtakes the first, then the server posts the first again after a failure it saw.
    for (nlohmann::json* corpo : {&segundo, &primeiro, &primeiro, &segundo})
        ASSERT_EQ(m.status(*corpo), 200);
    EXPECT_EQ(linhas(m), 2);
    // The "Recebidas" figure counts the 2 messages, not the 4 posts.
    EXPECT_EQ(m.figura("Recebidas"), 2);
}

TEST(GravacaoUnica, OMesmoEventoAoMesmoTempoEmVariasConexoesFicaUmaVez) {
    MundoWebhook m;
    const std::string corpo = corpoExemplo(QStringLiteral("v1-local__messages.upsert__TXTIN0")).dump();
    std::vector<std::thread> clientes;
    std::atomic<int> ok{0};
    // Eight threads post the identical body at the same time.
    for (int i = 0; i < 8; ++i)
        clientes.emplace_back([&] {
            if (auto r = m.postar(corpo); r && r->status == 200)
                ++ok;
        });
    for (auto& c : clientes)
        c.join();
    // Every post, including the duplicates, must answer 200 so the server does not resend.
    EXPECT_EQ(ok, 8);
    EXPECT_EQ(linhas(m), 1);
}

TEST(GravacaoUnica, IndiceUnicoRecusaASegundaLinhaEOEventoGravadoPorOutroServicoResponde200) {
    MundoWebhook m;
    // When two services race for the same event, the unique index refuses the second row.
    const auto inserir = [&] {
        m.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, "
                                               "ID_Msg_Recebida) Values ('2', 'CTXTIN0000000001')"));
    };
    inserir();
    // The second insert violates the unique index, and executar reports it as Erro.
    EXPECT_THROW(inserir(), Erro);
    // The listener meets a row that already exists and still answers 200 without adding a second.
    ASSERT_EQ(m.status(corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0"))), 200);
    EXPECT_EQ(linhas(m), 1);
}

TEST(GravacaoUnica, BancoTravadoResponde503SemNadaPelaMetadeEONovoEnvioGravaUmaVez) {
    MundoWebhook m;
    nlohmann::json imagem = corpoExemplo(QStringLiteral("v2-local__messages.upsert__IMGIN0"));
    imagem["data"]["message"]["base64"] = "QUJD";
    // Another program holds the write lock of the queue's file for longer than the listener waits.
    m.inst.conexao.executar(QStringLiteral("Begin Immediate"));
    m.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (Mensagem) Values ('x')"));
    EXPECT_EQ(m.status(imagem), 503);
    // Rollback releases the lock and discards the 'x' log row.
    m.inst.conexao.executar(QStringLiteral("Rollback"));
    EXPECT_EQ(linhas(m), 0);
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila_Base64")), 0);
    EXPECT_EQ(m.linhas().filter(QStringLiteral("não gravado (o servidor o enviará de novo)")).size(), 1);

    // The resend writes the message and its file once. The repeat after it is a duplicate that
    // still answers 200.
    ASSERT_EQ(m.status(imagem), 200);
    ASSERT_EQ(m.status(imagem), 200);
    EXPECT_EQ(linhas(m), 1);
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila_Base64")), 1);
}

} // namespace
} // namespace talvora::teste
