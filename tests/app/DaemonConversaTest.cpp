/*
 * Drives the real service binary end to end through the sandbox gateway. iniciar must run before
 * instalar, because the sandbox's port becomes the endpoint passed to the parameters command. Rows
 * are then seeded through a direct connection, and the service is started with no command. The
 * test waits for the sandbox to print each reply, then reads the queue back to check how every row
 * ended.
 */
#include "app/DaemonComSandbox.h"

namespace {

// Received commands written as the receiving gateway writes them are matched, answered and delivered by the real
// service process through the real sandbox gateway. One session per command: a session sends once every 15 s.
TEST(DaemonConversa, ReceivedCommandsAreAnsweredThroughTheSandboxGateway) {
    talvora::teste::DaemonComSandbox d;
    // Short queue, internet and interpret intervals let all four replies arrive within the 30 s
    // wait; on failure the sandbox output is printed.
    ASSERT_TRUE(d.iniciar("IntervaloFilaMs=500\nIntervaloInternetMs=300\nIntervaloInterpretarMs=300\n"))
        << d.saidaSandbox.toStdString();
    ASSERT_TRUE(d.instalar());
    {
        // The block ends this connection before the service process opens the same data files.
        const auto c = d.abrir();
        // Commands map to action orders 1–4. Only order 4 ('SOU') authenticates the client's
        // phone, which the last query shows as Ordem_Cli_For_Autenticar 1. The contact phone '(82)
        // 9999-0001' is expected back as 558299990001.
        for (const char* sql : {
                 "Insert Into QN_Principal.QN_Whatsapp_Acao (Ordem, Tipo, Autenticar_Fone_Cliente) Values "
                 "(1, 'T', 0), (2, 'L', 0), (3, 'C', 0), (4, 'R', 1)",
                 "Insert Into QN_Principal.QN_Whatsapp_Acao_Comando (ID, Comando, Ordem_Whatsapp_Acao) Values "
                 "(1, 'HORARIO', 1), (2, 'ONDE', 2), (3, 'VENDEDOR', 3), (4, 'SOU', 4)",
                 "Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values (1, 'Das 8h às "
                 "18h')",
                 "Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro')",
                 "Insert Into QN_Principal.QN_Filial_Geolocalizacao (Ordem_Filial, Latitude, Longitude) Values "
                 "(1, '-9.6658', '-35.7353')",
                 "Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values (1, 11, 'Ana Souza')",
                 "Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values "
                 "(1, 'whatsapp', '(82) 9999-0001')",
                 // Written as the receiving gateway writes them: not yet due.
                 "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, Prioridade, "
                 "Interpretar, "
                 "Data_Agendado) Values ('1', '5582999990001@c.us', 'horario', 1, 1, NULL), "
                 "('2', '5582999990001@c.us', 'ONDE#centro', 1, 1, NULL), "
                 "('3', '5582999990001@c.us', 'vendedor#ana', 1, 1, NULL), ('4', '5582999990001@c.us', 'SOU', 1, 1, "
                 "NULL), "
                 "('1', '5582999990001@c.us', 'obrigado', 1, 1, NULL)",
             })
            c->executar(QString::fromUtf8(sql));
    }

    QProcess servico;
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), d.settings});
    EXPECT_TRUE(d.aguardar({"evolution 5582999990001 \"Resp. a solicitação \"horario\" Das 8h às 18h\"",
                            "evolution 5582999990001 \"localização centro: -9.6658, -35.7353\"",
                            "evolution 5582999990001 \"contato Ana Souza: 558299990001\"",
                            "evolution 5582999990001 \"Confirmado\""},
                           30))
        << d.saidaSandbox.toStdString();
    // The service is stopped by signal and must still exit with code 0.
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    EXPECT_EQ(servico.exitCode(), 0) << servico.readAllStandardError().toStdString();

    const auto c = d.abrir();
    QSqlQuery q =
        c->executar(QStringLiteral("Select Mensagem, Rotina_Origem, Data_Enviado Is Not Null, Erro, "
                                   "Ordem_Cli_For_Autenticar From QN_Principal.QN_Whatsapp_Fila Order by Ordem"));
    QStringList linhas;
    while (q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString()}
                      .join(QLatin1Char('|'));
    // Each line reads Mensagem|Rotina_Origem|sent|Erro|authenticated client. 'obrigado' matches no
    // command, so it ends with origin -1 and is never sent.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("horario||1||"), QStringLiteral("ONDE#centro|Loc1|1||"),
                                   QStringLiteral("vendedor#ana|Cont1|1||"), QStringLiteral("SOU||1||1"),
                                   QStringLiteral("obrigado|-1|0||")}));
}

} // namespace
