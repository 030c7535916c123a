#include "app/DaemonComSandbox.h"

namespace {

// The real service process delivers queued rows to the real sandbox gateway process.
TEST(DaemonSandbox, DeliversQueuedRowsToTheSandboxGateway) {
    talvora::teste::DaemonComSandbox d;
    ASSERT_TRUE(d.iniciar()) << d.saidaSandbox.toStdString();
    ASSERT_TRUE(d.instalar());
    d.abrir()->executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                       "Rotina_Origem, Data_Agendado) Values ('1', '5582999990000@c.us', 'Pedido pronto', "
                       "'Msg1', '2000-01-01 00:00:00.000')"));

    QProcess servico;
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), d.settings});
    // Default intervals: the first tick of the queue comes 10 s after the first internet watch, 5 s after start.
    const bool enviado = d.aguardar({"evolution 5582999990000 \"Pedido pronto\""}, 30);
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    const QByteArray registro = servico.readAllStandardError();
    EXPECT_TRUE(enviado) << d.saidaSandbox.toStdString() << registro.toStdString();
    EXPECT_EQ(servico.exitCode(), 0) << registro.toStdString();

    QSqlQuery q =
        d.abrir()->executar(QStringLiteral("Select Data_Enviado, ID_Msg, Erro From QN_Principal.QN_Whatsapp_Fila"));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).toString().startsWith(QStringLiteral("3EB0"))) << q.value(1).toString().toStdString();
    EXPECT_TRUE(q.value(2).isNull());
}

} // namespace
