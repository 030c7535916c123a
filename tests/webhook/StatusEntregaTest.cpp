/*
 * Tests how messages.update receipts and connection.update events change the stored message row
 * and the instance table. Delivery and read dates only move forward: a reading also sets delivery,
 * and late or repeated receipts leave both dates as they were. An event matches a row only if the
 * row has the same message id and belongs to the session that MundoWebhook maps to the instance.
 * Helpers insert a sent row for session 2, load an example receipt by generation and status, and
 * read the row's dates back.
 */
#include "webhook/MundoWebhook.h"

namespace talvora::teste {
namespace {

// A row this service sent through the instance wh2 (session 2), as the dispatcher leaves it.
void linhaEnviada(InstalacaoTemporaria& inst, const QString& idMsg) {
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, "
                                         "Mensagem, Data_Enviado, ID_Msg) Values ('2', '5511988887777', 'Olá', "
                                         "'2026-12-14 11:00:00.000', :id)"),
                          {{QStringLiteral("id"), idMsg}});
}

// Picks an example file by name; status("READ") loads "v2-local__messages.update__READ-fromMe".
nlohmann::json status(const char* situacao, const char* geracao = "v2") {
    return corpoExemplo(
        QStringLiteral("%1-local__messages.update__%2-fromMe").arg(QLatin1String(geracao), QLatin1String(situacao)));
}

struct Datas {
    QString entregue, lida;
    int lidaFlag = 0;
};

// Reads only the first row, since each test inserts a single one; it returns empty fields if there
// is none.
Datas datas(InstalacaoTemporaria& inst) {
    QSqlQuery q = inst.conexao.executar(
        QStringLiteral("Select Data_Entregue, Data_Lida, Lida From QN_Principal.QN_Whatsapp_Fila"));
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
}

TEST(StatusEntrega, EntregueDepoisLidaEUmaEntregaAtrasadaNaoVoltaAtras) {
    MundoWebhook m;
    linhaEnviada(m.inst, QStringLiteral("CTXTME0000000006"));
    // SERVER_ACK is not a delivery, so Data_Entregue must stay empty.
    ASSERT_EQ(m.status(status("SERVER_ACK")), 200);
    EXPECT_TRUE(datas(m.inst).entregue.isEmpty());

    ASSERT_EQ(m.status(status("DELIVERY_ACK")), 200);
    const Datas entregue = datas(m.inst);
    EXPECT_FALSE(entregue.entregue.isEmpty());
    EXPECT_TRUE(entregue.lida.isEmpty());
    EXPECT_EQ(entregue.lidaFlag, 0);

    // The pause makes any rewritten timestamp differ from the stored one, so the equality checks
    // below can show the delivery date was kept.
    QThread::msleep(5);
    ASSERT_EQ(m.status(status("READ")), 200);
    const Datas lida = datas(m.inst);
    EXPECT_EQ(lida.entregue, entregue.entregue);
    EXPECT_FALSE(lida.lida.isEmpty());
    EXPECT_EQ(lida.lidaFlag, 1);

    QThread::msleep(5);
    // After READ, a late DELIVERY_ACK, a PLAYED and a repeated READ must leave both dates exactly
    // as they were.
    for (const char* tardio : {"DELIVERY_ACK", "PLAYED", "READ"}) {
        ASSERT_EQ(m.status(status(tardio)), 200);
        const Datas depois = datas(m.inst);
        EXPECT_EQ(depois.entregue, lida.entregue) << tardio;
        EXPECT_EQ(depois.lida, lida.lida) << tardio;
    }
}

// A generation 1 PLAYED for a session 1 row (instance wh1) that never had a delivery receipt.
TEST(StatusEntrega, LeituraAntesDaEntregaMarcaAsDuasGeracao1) {
    MundoWebhook m;
    m.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Enviado, "
                                           "ID_Msg) Values ('1', '2026-12-14 11:00:00.000', 'ATXTME0000000006')"));
    ASSERT_EQ(m.status(status("PLAYED", "v1")), 200);
    const Datas lida = datas(m.inst);
    EXPECT_FALSE(lida.lida.isEmpty());
    // Reading implies delivery: both dates are set, the delivery not after the reading.
    EXPECT_FALSE(lida.entregue.isEmpty());
    EXPECT_LE(lida.entregue, lida.lida);
    ASSERT_EQ(m.status(status("DELIVERY_ACK", "v1")), 200);
    // The delivery that arrives after the reading keeps the date the reading set.
    EXPECT_EQ(datas(m.inst).entregue, lida.entregue);
}

// The event comes through wh2, which the world maps to session 2. The session 1 row with the same
// id is not matched, so the event counts as an unknown id.
TEST(StatusEntrega, IdDesconhecidoOuDeOutraSessaoEContadoENadaMuda) {
    MundoWebhook m;
    // The same id sent by session 1: an event of instance wh2 (session 2) must not touch it.
    m.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Enviado, "
                                           "ID_Msg) Values ('1', '2026-12-14 11:00:00.000', 'CTXTME0000000006')"));
    ASSERT_EQ(m.status(status("READ")), 200);
    EXPECT_TRUE(datas(m.inst).lida.isEmpty());
    EXPECT_EQ(m.figura("Ids_Desconhecidos"), 1);
}

// An ERROR for an undelivered message writes one activity line naming the instance and the id, and
// sets no date.
TEST(StatusEntrega, ErroDeUmaMensagemNaoEntregueViraUmaLinhaENaoMudaALinha) {
    MundoWebhook m;
    linhaEnviada(m.inst, QStringLiteral("CTXTME0000000006"));
    ASSERT_EQ(m.status(status("ERROR")), 200);
    EXPECT_TRUE(datas(m.inst).entregue.isEmpty());
    EXPECT_TRUE(m.linhas()
                    .filter(QStringLiteral("Instância wh2: o WhatsApp informou erro na entrega da mensagem "
                                           "CTXTME0000000006"))
                    .size() == 1)
        << m.linhas().join(QLatin1Char('\n')).toStdString();
    // Once delivered, a later error says nothing new.
    ASSERT_EQ(m.status(status("DELIVERY_ACK")), 200);
    ASSERT_EQ(m.status(status("ERROR")), 200);
    // Still one line in total: the ERROR after DELIVERY_ACK adds none.
    EXPECT_EQ(m.linhas().filter(QStringLiteral("informou erro")).size(), 1);
}

// The same state sent twice gives one line, and each change after it gives one more. The instance
// table keeps only the last state, with the instance's session.
TEST(EstadoConexao, UmaLinhaPorMudancaEOEstadoGravado) {
    MundoWebhook m;
    nlohmann::json evento = corpoExemplo(QStringLiteral("v2-local__connection.update__connecting"));
    ASSERT_EQ(m.status(evento), 200);
    ASSERT_EQ(m.status(evento), 200);
    evento["data"]["state"] = "open";
    ASSERT_EQ(m.status(evento), 200);
    evento["data"]["state"] = "close";
    ASSERT_EQ(m.status(evento), 200);
    // Only wh2's lines are compared, so other activity lines do not affect the exact list.
    const QStringList linhas = m.linhas().filter(QStringLiteral("Instância wh2"));
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("Instância wh2: conectando"), QStringLiteral("Instância wh2: conexão aberta"),
                           QStringLiteral("Instância wh2: conexão fechada")}));
    EXPECT_EQ(m.inst
                  .valor(QStringLiteral("Select Instancia || '|' || ID_Sessao || '|' || Estado From "
                                        "QN_Principal.QN_Whatsapp_Webhook_Instancia"))
                  .toString(),
              QStringLiteral("wh2|2|close"));
}

} // namespace
} // namespace talvora::teste
