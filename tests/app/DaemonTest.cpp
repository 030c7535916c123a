/*
 * Runs the daemon executable through the DaemonTest fixture to check start-up, shutdown, error
 * messages, settings problems and the status report. The fixture's rodar runs one command and
 * returns its exit code, filling the given buffers with the output. esperarLinha waits for a text
 * in a started process's output and collects what it read. Tests that need the service running
 * start it with QProcess and terminate it themselves, and rows are seeded straight into the
 * embedded data through Conexao after install has created it.
 */
#include "app/DaemonTeste.h"
#include "db/Conexao.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using talvora::teste::DaemonTest;

namespace {

// After install, the service alone must report running with its restart time, make a second
// instance give up, and stop on SIGTERM with exit code 0.
TEST_F(DaemonTest, ReachesTheRunningStateAndStopsCleanlyOnSigterm) {
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    QProcess p;
    p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    QByteArray lido;
    // The running line, written as UTF-8 escapes; lido keeps everything read so far for the checks
    // below.
    ASSERT_TRUE(esperarLinha(p, "Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o", lido)) << lido.toStdString();
    EXPECT_TRUE(lido.contains("Reiniciada em: ")) << lido.toStdString();

    // A second service on the same queue refuses to start while the first runs.
    QByteArray segunda;
    // An empty argument list starts the service as well; this second one exits 1 without reaching
    // the running state.
    EXPECT_EQ(rodar({}, &segunda), 1);
    EXPECT_FALSE(segunda.contains("Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o")) << segunda.toStdString();

    p.terminate(); // SIGTERM
    ASSERT_TRUE(p.waitForFinished(10000));
    // The rest of standard error is read after the exit, since the shutdown message comes last.
    lido += p.readAllStandardError();
    // A normal exit with code 0 and "Encerrando..." shows the signal is handled rather than
    // killing the process.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(lido.contains("Encerrando...")) << lido.toStdString();
}

TEST_F(DaemonTest, BadInputGetsAClearAnswer) {
    QByteArray saida;
    // A settings file that does not exist gives exit 2 and a message naming it.
    EXPECT_EQ(rodar({QStringLiteral("--settings"), pasta.filePath(QStringLiteral("falta.ini"))}, &saida), 2);
    EXPECT_TRUE(saida.contains("falta.ini")) << saida.toStdString();

    // Not installed yet: the service says it cannot open the data and keeps trying instead of stopping silently.
    QProcess p;
    p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    QByteArray lido;
    EXPECT_TRUE(esperarLinha(p, "Erro ao conectar-se: ", lido)) << lido.toStdString();
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));

    // Exit 1 when the settings hold no cipher key, and exit 2 for an unknown command.
    EXPECT_EQ(rodar({QStringLiteral("encipher"), QStringLiteral("x")}, &saida), 1) << "no ChaveCrypt configured";
    EXPECT_EQ(rodar({QStringLiteral("bogus")}, &saida), 2);
}

TEST_F(DaemonTest, TextTheCipherCannotRestoreIsRefusedAndNothingIsWritten) {
    escreverConfiguracao("ChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n");
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();

    // The € is the 13th character of the argument, counting from 1, and its code point U+20AC lies
    // outside 1 to 254.
    EXPECT_EQ(rodar({QStringLiteral("encipher"), QString::fromUtf8("https://loja€")}, &saida), 1);
    // Standard output and error together: nothing but the reason.
    EXPECT_EQ(QString::fromUtf8(saida),
              QString::fromUtf8("Erro: Texto não cifrável: o caractere “€” (U+20AC) na posição "
                                "13 está fora dos códigos 1 a 254 que a cifra preserva.\n"));

    // The token is ciphered before it is stored; the emoji at position 4 of the token makes the
    // whole command fail.
    EXPECT_EQ(rodar({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                     QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("--token"),
                     QString::fromUtf8("tok😀"), QStringLiteral("--instance"), QStringLiteral("loja")},
                    &saida),
              1);
    EXPECT_TRUE(QString::fromUtf8(saida).startsWith(
        QString::fromUtf8("Erro: Texto não cifrável: o caractere “😀” (U+1F600) na posição 4")))
        << saida.toStdString();
    talvora::Conexao c(talvora::ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
    c.abrir();
    // No row in the general parameters: the failed command wrote nothing, not even the values it
    // could cipher.
    QSqlQuery q = c.executar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Parametros_Gerais"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(DaemonTest, SettingsProblemsReachTheUser) {
    const auto escrever = [&](const QByteArray& servico) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\n" + servico + "\nEnderecoTesteInternet=127.0.0.1:1\n[Banco]\nPastaDados=" +
                pasta.filePath("dados").toUtf8() + "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
    };
    const QByteArray sugestao = "IntervalFilaMs: chave desconhecida; quis dizer IntervaloFilaMs?";
    escrever("IntervalFilaMs=500");
    QByteArray saida;
    // Reported, not refused: the command and the service go on.
    EXPECT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    // install prefixes the warning with the settings path, while --stop-when-running puts
    // "Configuração " before it.
    EXPECT_TRUE(saida.contains(settings.toUtf8() + ": " + sugestao)) << saida.toStdString();
    EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Configura\xC3\xA7\xC3\xA3o " + settings.toUtf8() + ": " + sugestao))
        << saida.toStdString();

    escrever("FiltrarID=\xe9");
    EXPECT_EQ(rodar({QStringLiteral("install")}, &saida), 1);
    EXPECT_TRUE(saida.contains(", linha 2: o texto n\xC3\xA3o est\xC3\xA1 em UTF-8")) << saida.toStdString();

    // A key that is one character too long or too short is refused with both lengths, and the
    // service never reports running.
    escrever(
        "ChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU ");
    EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida), 1);
    EXPECT_TRUE(saida.contains("ChaveCrypt tem 93 caracteres; a chave tem 94")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o")) << saida.toStdString();
}

// Not installed: the service keeps retrying, so the installation check gives up after 10 s with the reason.
TEST_F(DaemonTest, StopWhenRunningFailsWithTheReasonWhenTheRunningStateIsNotReached) {
    QByteArray saida;
    QElapsedTimer relogio;
    relogio.start();
    // With no install the service keeps retrying, so the command waits out its 10 s limit; the 20
    // s ceiling checks that it then gives up.
    EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida), 1);
    EXPECT_GE(relogio.elapsed(), 10000);
    EXPECT_LT(relogio.elapsed(), 20000);
    EXPECT_TRUE(saida.contains("Erro: o servi\xC3\xA7o n\xC3\xA3o entrou em execu\xC3\xA7\xC3\xA3o em 10 s: Pasta do "
                               "banco embutido n\xC3\xA3o encontrada: " +
                               pasta.filePath("dados").toUtf8() +
                               " (crie a instala\xC3\xA7\xC3\xA3o com: voduda_talvorad install)"))
        << saida.toStdString();
}

TEST_F(DaemonTest, StatusShowsTheQueueByStateTheLastSendTheSessionsTheLastHoursFailuresAndTheLock) {
    QByteArray saida, erros;
    // Status before install fails with 1 and points to the install command.
    EXPECT_EQ(rodar({QStringLiteral("status")}, &saida), 1) << "not installed yet";
    EXPECT_TRUE(saida.contains("install")) << saida.toStdString();
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    {
        talvora::Conexao conexao(talvora::ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
        conexao.abrir();
        // Times relative to the machine's clock, which the process reads; "-1 hours" is in the past.
        const auto quando = [](const char* deslocamento) {
            // For "-1 hours", SQLite applies the now, localtime and -1 hours modifiers, giving an
            // hour before the current local time, with milliseconds.
            return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime', '%1')")
                .arg(QLatin1String(deslocamento));
        };
        // Column order is ID_Sessao, Data_Agendado, Data_Enviado, Erro, Prioridade, Interpretar,
        // Rotina_Origem, Tentativas_Envio, Fone_Contato; each group below feeds one count of the
        // summary.
        const QString linhas[] = {
            // due: two plain, one whose "sent" and "error" are blanks only
            QStringLiteral("('1', %1, Null, Null, 1, 0, 'Msg1', 0, '5582911110001')").arg(quando("-1 hours")),
            QStringLiteral("('1', %1, Null, Null, 0, 0, 'Msg1', 0, '5582911110002')").arg(quando("-2 minutes")),
            QStringLiteral("('1', %1, '', '  ', 1, 0, 'Msg1', 0, '5582911110003')").arg(quando("-3 hours")),
            // waiting for their time; waiting for a retry
            QStringLiteral("('1', %1, Null, Null, 1, 0, 'Msg1', 0, '5582911110004')").arg(quando("+1 days")),
            QStringLiteral("('1', %1, Null, Null, 1, 0, 'Msg1', 2, '5582911110005')").arg(quando("+5 minutes")),
            // sent (the later one is the last send), failed, failed and then sent (counts as sent)
            QStringLiteral("('1', %1, %2, Null, 1, 0, 'Msg1', 0, '5582911110006')")
                .arg(quando("-2 days"), quando("-1 days")),
            QStringLiteral("('2', %1, %2, Null, 1, 0, 'Msg1', 0, '5582911110007')")
                .arg(quando("-1 hours"), quando("-10 minutes")),
            QStringLiteral("('1', %1, Null, 'Erro HTTP 400', 1, 0, 'Msg1', 0, '5582911110008')")
                .arg(quando("-1 hours")),
            // failed and discarded by the operator: neither sent nor on the error list
            QStringLiteral("('1', %1, Null, 'Erro HTTP 400', 1, 0, 'Msg1', -1, '5582911110014')")
                .arg(quando("-1 hours")),
            QStringLiteral("('1', %1, %1, 'Erro 0', 1, 0, 'Msg1', 0, '5582911110009')").arg(quando("-3 days")),
            // received awaiting validation, disregarded, never due, held back by a negative priority
            QStringLiteral("(Null, Null, Null, Null, 1, 1, Null, 0, '5582911110010')"),
            QStringLiteral("(Null, Null, Null, Null, 1, 1, '-1', 0, '5582911110011')"),
            QStringLiteral("('1', %1, Null, Null, Null, 0, 'Msg1', 0, '5582911110012')").arg(quando("-1 hours")),
            QStringLiteral("('1', %1, Null, Null, -1, 0, 'Msg1', 0, '5582911110013')").arg(quando("-1 hours")),
        };
        for (const QString& valores : linhas)
            conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, "
                                            "Data_Enviado, Erro, Prioridade, Interpretar, Rotina_Origem, "
                                            "Tentativas_Envio, Fone_Contato) Values ") +
                             valores);
        // Session 1 has no next-send time, so it shows as ready; session 2 shows its time in
        // day/month/year form.
        conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao, Proximo_Envio) Values "
                                        "('1', Null), ('2', '2099-01-01 10:00:00.000')"));
        // Three log failures within the last hour and one two hours old: the summary must count 3,
        // group the two HTTP 503 lines as 2x and leave out the old one.
        for (const auto& [quandoLog, erro] :
             {std::pair{"-50 minutes", "Falha no envio: HTTP 503"}, std::pair{"-5 minutes", "Falha no envio: HTTP 503"},
              std::pair{"-20 minutes", "Falha no envio: número sem WhatsApp"}, std::pair{"-2 hours", "Falha antiga"}})
            conexao.executar(
                QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (Data_Hora, Erro) Values (%1, :e)")
                    .arg(quando(quandoLog)),
                {{QStringLiteral("e"), QString::fromUtf8(erro)}});
    }

    ASSERT_EQ(rodar({QStringLiteral("status")}, &saida, &erros), 0) << erros.toStdString();
    const QString texto = QString::fromUtf8(saida);
    // Counts traced from the rows: 3 due (one an hour old, one two minutes old, one with only
    // blanks in sent and error), 3 sent (two with a send time plus the one sent after "Erro 0"),
    // 14 in all; the last send is the seventh row, ten minutes ago, later than the sixth, a day
    // ago.
    for (const char* linha :
         {"  Devidas (prontas para envio): 3\n", "  Aguardando o horário agendado: 1\n",
          "  Aguardando nova tentativa: 1\n", "  Enviadas: 3\n", "  Com falha: 1\n", "  Falhas descartadas: 1\n",
          "  Recebidas aguardando validação: 1\n", "  Recebidas desconsideradas: 1\n",
          "  Nunca devidas (Prioridade ou Data_Agendado vazio): 1\n", "  Retidas por Prioridade negativa: 1\n",
          "  Total: 14\n", "Último envio: registro 7, sessão 2, 5582911110007, em ", "  Sessão 1: já pode enviar\n",
          "  Sessão 2: 01/01/2099 10:00:00\n", "Falhas na última hora: 3\n", ": Falha no envio: HTTP 503\n",
          "Despachante: nenhum serviço está enviando esta fila\n"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha << "\nin:\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(
        QRegularExpression(QStringLiteral("  2x, a última em [0-9/: ]+: Falha no envio: HTTP 503\n"
                                          "  1x, a última em [0-9/: ]+: Falha no envio: número sem WhatsApp\n"))))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Falha antiga"))) << texto.toStdString();

    // The same summary for programs, while a service holds the queue.
    QProcess servico;
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    QByteArray lido;
    ASSERT_TRUE(esperarLinha(servico, "Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o", lido)) << lido.toStdString();
    // --json while the service runs, so despachante_ativo must be true, unlike the text run above
    // with no service.
    const int codigo = rodar({QStringLiteral("status"), QStringLiteral("--json")}, &saida, &erros);
    servico.terminate();
    EXPECT_TRUE(servico.waitForFinished(10000));
    // Checked only after the service is terminated, so a failed assertion cannot return with the
    // service still running.
    ASSERT_EQ(codigo, 0) << erros.toStdString();
    QJsonParseError falha;
    const QJsonObject json = QJsonDocument::fromJson(saida, &falha).object();
    ASSERT_EQ(falha.error, QJsonParseError::NoError) << saida.toStdString();
    EXPECT_EQ(json.value(QStringLiteral("linhas")).toObject(), (QJsonObject{{QStringLiteral("devidas"), 3},
                                                                            {QStringLiteral("agendadas"), 1},
                                                                            {QStringLiteral("nova_tentativa"), 1},
                                                                            {QStringLiteral("enviadas"), 3},
                                                                            {QStringLiteral("falhas"), 1},
                                                                            {QStringLiteral("falhas_descartadas"), 1},
                                                                            {QStringLiteral("recebidas_aguardando"), 1},
                                                                            {QStringLiteral("desconsideradas"), 1},
                                                                            {QStringLiteral("nunca_devidas"), 1},
                                                                            {QStringLiteral("prioridade_negativa"), 1},
                                                                            {QStringLiteral("total"), 14}}));
    const QJsonObject ultimo = json.value(QStringLiteral("ultimo_envio")).toObject();
    EXPECT_EQ(ultimo.value(QStringLiteral("ordem")).toInt(), 7);
    EXPECT_EQ(ultimo.value(QStringLiteral("fone")).toString(), QStringLiteral("5582911110007"));
    // The date has no milliseconds and follows yyyy-MM-dd HH:mm:ss.
    EXPECT_TRUE(
        QDateTime::fromString(ultimo.value(QStringLiteral("data")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .isValid())
        << saida.toStdString();
    // Session 1's missing time becomes JSON null.
    EXPECT_EQ(json.value(QStringLiteral("sessoes")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("sessao"), QStringLiteral("1")},
                                      {QStringLiteral("proximo_envio"), QJsonValue()}},
                          QJsonObject{{QStringLiteral("sessao"), QStringLiteral("2")},
                                      {QStringLiteral("proximo_envio"), QStringLiteral("2099-01-01 10:00:00")}}}));
    const QJsonObject falhas = json.value(QStringLiteral("falhas_ultima_hora")).toObject();
    EXPECT_EQ(falhas.value(QStringLiteral("total")).toInt(), 3);
    const QJsonArray motivos = falhas.value(QStringLiteral("motivos")).toArray();
    // Two reasons within the last hour; the HTTP 503 one comes first, with its count of 2.
    ASSERT_EQ(motivos.size(), 2) << saida.toStdString();
    EXPECT_EQ(motivos[0].toObject().value(QStringLiteral("erro")).toString(),
              QStringLiteral("Falha no envio: HTTP 503"));
    EXPECT_EQ(motivos[0].toObject().value(QStringLiteral("quantidade")).toInt(), 2);
    EXPECT_TRUE(json.value(QStringLiteral("despachante_ativo")).toBool()) << saida.toStdString();
}

} // namespace
