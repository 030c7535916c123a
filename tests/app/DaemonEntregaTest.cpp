#include "db/Conexao.h"
#include "support/ServidorFalso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using talvora::teste::RespostaFalsa;

namespace {

const QByteArray kEmExecucao = "Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o";

// The real service process against an in-process fake Evolution API gateway on loopback.
struct DaemonEntregaTest : ::testing::Test {
    QTemporaryDir pasta;
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));
    talvora::teste::ServidorFalso gateway;

    // `extra` lines go to [Servico]; without them every interval is the default. `secoes` are further sections;
    // `indiceGateway` "1" is the ticket system (posting to /tickets), "2" the Evolution API.
    void configurar(const QByteArray& extra = {}, const QByteArray& secoes = {}, const QString& indiceGateway = "2") {
        gateway.responder([](const auto&) { return RespostaFalsa{201, R"({"key":{"id":"3EB0"}})"}; });
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n"
                "VerificarInternet=0\n" +
                extra + "[Banco]\nPastaDados=" + pasta.filePath("dados").toUtf8() +
                "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n" + secoes);
        f.close();
        ASSERT_EQ(comando({QStringLiteral("install")}), 0);
        ASSERT_EQ(comando({QStringLiteral("parameters"), QStringLiteral("--gateway"), indiceGateway,
                           QStringLiteral("--endpoint"),
                           QString::fromUtf8(gateway.url(indiceGateway == QLatin1String("1") ? "/tickets" : "")),
                           QStringLiteral("--token"), QStringLiteral("k-123"), QStringLiteral("--instance"),
                           QStringLiteral("loja"), QStringLiteral("--area-code"), QStringLiteral("82")}),
                  0);
        executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                                "Rotina_Origem, Data_Agendado) Values ('1', '5582999990000@c.us', 'Pedido pronto', "
                                "'Msg1', '2000-01-01 00:00:00.000')"));
    }
    int comando(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + args);
        p.waitForFinished(30000);
        return p.exitCode();
    }
    QSqlQuery executar(const QString& sql) {
        conexao_ = std::make_unique<talvora::Conexao>(talvora::ConfigConexao::embutida(pasta.filePath("dados")));
        conexao_->abrir();
        return conexao_->executar(sql);
    }
    QVariant coluna(const QString& nome) {
        QSqlQuery q = executar(QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila").arg(nome));
        return q.next() ? q.value(0) : QVariant();
    }
    // A copy of the settings, named `nome`, with `linhas` added to [Servico].
    QString settingsCom(const QString& nome, const QByteArray& linhas) {
        QFile f(settings);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray texto = f.readAll();
        texto.replace("[Banco]", linhas + "[Banco]");
        const QString copia = pasta.filePath(nome);
        QFile c(copia);
        if (!c.open(QIODevice::WriteOnly) || c.write(texto) != texto.size())
            return {};
        return copia;
    }
    void iniciar(QProcess& p, const QString& arquivo = {}) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), arquivo.isEmpty() ? settings : arquivo});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    static bool esperarLinha(QProcess& p, const QByteArray& linha, QByteArray& lido, int ms = 10000) {
        for (int i = 0; i < ms / 100 && !lido.contains(linha); ++i) {
            p.waitForReadyRead(100);
            lido += p.readAll();
        }
        return lido.contains(linha);
    }

    // Rows "caso-01", "caso-02", … of sessions 1, 2, … in place of the row configurar() queued.
    void enfileirarCasos(int n) {
        executar(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila"));
        for (int i = 1; i <= n; ++i)
            executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                                    "Rotina_Origem, Data_Agendado) Values ('%1', '5582999990000@c.us', '%2', 'Msg1', "
                                    "'2000-01-01 00:00:00.000')")
                         .arg(i)
                         .arg(caso(i)));
    }
    static QString caso(int i) { return QStringLiteral("caso-%1").arg(i, 2, 10, QLatin1Char('0')); }
    QVariant colunaDoCaso(int i, const QString& nome) {
        QSqlQuery q = executar(
            QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila Where Mensagem = '%2'").arg(nome, caso(i)));
        return q.next() ? q.value(0) : QVariant();
    }
    // The gateways' texts hold the word "forjado" after a line break: every line that carries it begins with the
    // service's own timestamp, so none was started by the peer.
    static void conferirLinhas(const QByteArray& saida) {
        static const QRegularExpression carimbo(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
        EXPECT_TRUE(saida.contains("forjado")) << "the refusal was not told";
        for (const QByteArray& linha : saida.split('\n')) {
            if (linha.contains("forjado")) {
                EXPECT_TRUE(carimbo.match(QString::fromUtf8(linha)).hasMatch()) << linha.toStdString();
            }
        }
    }

private:
    std::unique_ptr<talvora::Conexao> conexao_;
};

// The defaults: the internet watch every 5 s, the queue every 10 s. The watch must switch the queue timer on,
// not restart its countdown, or nothing is ever sent.
TEST_F(DaemonEntregaTest, DeliversAtTheDefaultIntervals) {
    configurar();
    QProcess servico;
    iniciar(servico);
    EXPECT_TRUE(gateway.aguardar(1, 25000)) << "nothing was sent within 25 s";
    QByteArray lido;
    EXPECT_TRUE(esperarLinha(servico, "Enviado: registro 1, sess\xC3\xA3o 1, 5582999990000@c.us, id ", lido)) << lido.toStdString();
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    EXPECT_EQ(servico.exitCode(), 0);
    EXPECT_FALSE(coluna(QStringLiteral("Data_Enviado")).isNull());
    EXPECT_EQ(gateway.recebidas().size(), 1);
}

// kill -9 while the gateway holds the request: after the restart the row is not sent again but fails saying it
// may have been delivered, and shows in the error list.
TEST_F(DaemonEntregaTest, ASendCutOffByAKillIsNeverRepeatedUnseen) {
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\n");
    gateway.enfileirar({201, R"({"key":{"id":"3EB0"}})", "application/json", "", 4000});
    QProcess servico;
    iniciar(servico);
    ASSERT_TRUE(gateway.aguardar(1, 15000));
    servico.kill();
    servico.waitForFinished(5000);

    QProcess reinicio;
    iniciar(reinicio);
    QByteArray lido;
    ASSERT_TRUE(esperarLinha(reinicio, kEmExecucao, lido)) << lido.toStdString();
    QThread::msleep(1500);  // several ticks
    reinicio.terminate();
    ASSERT_TRUE(reinicio.waitForFinished(10000));
    lido += reinicio.readAll();
    EXPECT_EQ(gateway.recebidas().size(), 1);
    EXPECT_EQ(coluna(QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro envio interrompido: pode ter sido entregue"));
    EXPECT_TRUE(
        lido.contains("Falha no envio: registro 1, sess\xC3\xA3o 1, 5582999990000@c.us: Erro envio interrompido"))
        << lido.toStdString();
}

// kill -9 after many sends whose marks are still in the write-ahead log alone (no checkpoint yet): every mark is
// there after the crash, and the restarted service sends none of the rows again.
TEST_F(DaemonEntregaTest, AKillAfterManySendsLosesNoMarkStillInTheLog) {
    constexpr int kLinhas = 40;
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\nSessoesIndependentes=1\n");
    enfileirarCasos(kLinhas);
    QProcess servico;
    iniciar(servico);
    QByteArray lido;
    for (int i = 0; i < 300 && lido.count("Enviado: registro") < kLinhas; ++i) {
        servico.waitForReadyRead(100);
        lido += servico.readAll();
    }
    ASSERT_EQ(lido.count("Enviado: registro"), kLinhas) << lido.toStdString();
    servico.kill();
    servico.waitForFinished(5000);
    // Copied before any connection opens the files: the next one to close would checkpoint the log.
    const QString copia = pasta.filePath(QStringLiteral("so-o-arquivo.db"));
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("dados/QN_Principal.db")), copia));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("so-o-arquivo"));
        db.setDatabaseName(copia);
        ASSERT_TRUE(db.open());
        QSqlQuery q(QStringLiteral("Select Count(*) From QN_Whatsapp_Fila Where Data_Enviado Is Not Null"), db);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "the marks were checkpointed before the kill: the case is not tested";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("so-o-arquivo"));
    QSqlQuery marcadas =
        executar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where Data_Enviado Is "
                                "Not Null And ID_Msg = '3EB0' And Erro Is Null"));
    ASSERT_TRUE(marcadas.next());
    EXPECT_EQ(marcadas.value(0).toInt(), kLinhas);

    QProcess reinicio;
    iniciar(reinicio);
    QByteArray depois;
    ASSERT_TRUE(esperarLinha(reinicio, kEmExecucao, depois)) << depois.toStdString();
    QThread::msleep(1000); // several ticks
    reinicio.terminate();
    ASSERT_TRUE(reinicio.waitForFinished(10000));
    EXPECT_EQ(gateway.recebidas().size(), kLinhas);
}

// SIGHUP, like SIGTERM, ends the service cleanly: a send under way finishes and is marked first.
TEST_F(DaemonEntregaTest, ASignalDuringASendLetsItFinishAndBeMarked) {
    for (const int sinal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sinal);
        configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\n");
        const int antes = gateway.recebidas().size();
        gateway.enfileirar({201, R"({"key":{"id":"3EB0LENTO"}})", "application/json", "", 1500});
        QProcess servico;
        iniciar(servico);
        ASSERT_TRUE(gateway.aguardar(antes + 1, 15000));
        ::kill(pid_t(servico.processId()), sinal);
        ASSERT_TRUE(servico.waitForFinished(15000));
        const QByteArray lido = servico.readAll();
        EXPECT_EQ(servico.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(servico.exitCode(), 0) << lido.toStdString();
        EXPECT_TRUE(lido.contains("Encerrando...")) << lido.toStdString();
        EXPECT_EQ(coluna(QStringLiteral("ID_Msg")).toString(), QStringLiteral("3EB0LENTO"));
        EXPECT_TRUE(coluna(QStringLiteral("Envio_Iniciado")).isNull());
        QFile::remove(settings);
        QDir(pasta.filePath("dados")).removeRecursively();
    }
}

// Services restricted to different sessions (FiltrarID) share one queue, each sending its own session's rows;
// a service of a session already served, or of the whole queue, is refused at start and sends nothing.
TEST_F(DaemonEntregaTest, ServicesOfDifferentSessionsShareOneQueueAndEachSessionHasOneSender) {
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\n");
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                            "Rotina_Origem, Data_Agendado) Values ('2', '5582999990002@c.us', 'Pedido da loja 2', "
                            "'Msg1', '2000-01-01 00:00:00.000')"));
    const QString sessao1 = settingsCom(QStringLiteral("sessao1.ini"), "FiltrarID=1\n");
    const QString sessao2 = settingsCom(QStringLiteral("sessao2.ini"), "FiltrarID=2\n");
    ASSERT_FALSE(sessao1.isEmpty() || sessao2.isEmpty());
    QProcess primeiro, segundo;
    iniciar(primeiro, sessao1);
    iniciar(segundo, sessao2);
    ASSERT_TRUE(gateway.aguardar(2, 20000)) << "both sessions were not sent within 20 s";
    QByteArray lido1, lido2;
    EXPECT_TRUE(esperarLinha(primeiro, "Enviado: registro 1, sess\xC3\xA3o 1,", lido1)) << lido1.toStdString();
    EXPECT_TRUE(esperarLinha(segundo, "Enviado: registro 2, sess\xC3\xA3o 2,", lido2)) << lido2.toStdString();

    const struct Caso {
        QString arquivo;
        QByteArray recusa;
    } recusados[] = {
        {settingsCom(QStringLiteral("outro2.ini"), "FiltrarID=2\n"),
         "Outro servi\xC3\xA7o j\xC3\xA1 envia a sess\xC3\xA3o 2 da fila de"},
        {settings, "Outro servi\xC3\xA7o j\xC3\xA1 envia a sess\xC3\xA3o "},
    };
    for (const Caso& c : recusados) {
        QProcess outro;
        iniciar(outro, c.arquivo);
        ASSERT_TRUE(outro.waitForFinished(15000));
        const QByteArray saida = outro.readAll();
        EXPECT_NE(outro.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(c.recusa)) << saida.toStdString();
        EXPECT_FALSE(saida.contains(kEmExecucao)) << saida.toStdString();
    }
    for (QProcess* p : {&primeiro, &segundo}) {
        p->terminate();
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(gateway.recebidas().size(), 2);
    QSqlQuery q = executar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where Data_Enviado "
                                          "Is Not Null And ID_Msg = '3EB0'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// An answer trickled at 2 bytes a second after the whole request is sent ends at its bound: the row fails saying
// it may have been delivered, and the queue goes on.
TEST_F(DaemonEntregaTest, AnAnswerTrickledAfterTheRequestEndsAtItsBoundAndTheQueueGoesOn) {
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\n", "[Http]\nTempoRespostaSegundos=2\n");
    enfileirarCasos(2);
    gateway.responder([](const talvora::teste::RequisicaoRecebida& r) {
        RespostaFalsa resposta{201, R"({"key":{"id":"3EB0"}})"};
        if (r.corpo.contains("\"caso-01\""))
            resposta.gotejarMs = 500;
        return resposta;
    });
    QProcess servico;
    iniciar(servico);
    EXPECT_TRUE(gateway.aguardar(2, 30000)) << "the second row was held";
    QByteArray lido;
    EXPECT_TRUE(esperarLinha(servico, "Enviado: registro ", lido)) << lido.toStdString();
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(40000));
    EXPECT_EQ(servico.exitCode(), 0);
    EXPECT_EQ(colunaDoCaso(1, QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro tempo esgotado: pode ter sido entregue"));
    EXPECT_FALSE(colunaDoCaso(2, QStringLiteral("Data_Enviado")).isNull());
}

// SIGTERM while the gateway trickles its answer: the send ends once the stop's grace has passed, the row says it
// may have been delivered, and the service ends cleanly.
TEST_F(DaemonEntregaTest, AStopEndsASendInFlightAfterItsGraceAndTheRowSaysItMayHaveBeenDelivered) {
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\nCarenciaEncerramentoSegundos=1\n");
    RespostaFalsa gotejando{201, QByteArray(R"({"key":{"id":"3EB0"},"x":")") + QByteArray(100, 'x') + "\"}"};
    gotejando.gotejarMs = 500;
    gateway.enfileirar(gotejando);
    QProcess servico;
    iniciar(servico);
    ASSERT_TRUE(gateway.aguardar(1, 15000));
    QThread::msleep(300);
    ::kill(pid_t(servico.processId()), SIGTERM);
    ASSERT_TRUE(servico.waitForFinished(30000)) << "the stop was not honoured";
    const QByteArray lido = servico.readAll();
    EXPECT_EQ(servico.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(servico.exitCode(), 0) << lido.toStdString();
    EXPECT_TRUE(lido.contains("Encerrando...")) << lido.toStdString();
    EXPECT_TRUE(lido.contains("Falha no envio: registro 1, sess\xC3\xA3o 1, 5582999990000@c.us: Erro envio "
                              "interrompido: pode ter sido entregue"))
        << lido.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro envio interrompido: pode ter sido entregue"));
    EXPECT_TRUE(coluna(QStringLiteral("Envio_Iniciado")).isNull());
    EXPECT_TRUE(coluna(QStringLiteral("Data_Enviado")).isNull());
}

// A gateway that took the message but answers what cannot be read: the row is never a plain failure (an
// operator would send it twice), the id is used wherever it can be read, and nothing the peer writes forges an
// activity line, hides behind a NUL or overflows ID_Msg.
TEST_F(DaemonEntregaTest, HostileAnswersNeverReportAnAcceptedSendAsAPlainFailureNorForgeTheLog) {
    const QString ilegivel201 = QStringLiteral("Erro resposta ilegível do gateway (HTTP 201): pode ter sido entregue");
    const QString ilegivel200 = QStringLiteral("Erro resposta ilegível do gateway (HTTP 200): pode ter sido entregue");
    const struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        QString idMsg; // delivered with this id; otherwise failed with `erro`
        QString erro;
    } casos[] = {
        {"id before 70,000 levels",
         {201, R"({"key":{"id":"ID-ANTES"},"message":)" + QByteArray(70000, '[')},
         QStringLiteral("ID-ANTES"),
         {}},
        {"70,000 levels", {201, QByteArray(70000, '[') + QByteArray(70000, ']')}, {}, ilegivel201},
        {"1e400",
         {200, R"({"key":{"remoteJid":"5582999990000@s.whatsapp.net","n":1e400,"id":"3EB0"}})"},
         {},
         ilegivel200},
        {"invalid UTF-8", {201, "{\"key\":{\"id\":\"3EB0\xff\"}}"}, {}, ilegivel201},
        {"HTML page", {200, "<html><body>OK</body></html>", "text/html"}, {}, ilegivel200},
        {"no key", {201, R"({"status":"PENDING"})"}, {}, ilegivel201},
        {"empty id", {201, R"({"key":{"id":""}})"}, {}, ilegivel201},
        {"line break in the id", {201, R"({"key":{"id":"3EB0\nEnviado: registro 99, forjado"}})"}, {}, ilegivel201},
        {"NUL in the id", {201, R"({"key":{"id":"3EB0\u0000oculto"}})"}, {}, ilegivel201},
        {"200,000-character id", {201, R"({"key":{"id":")" + QByteArray(200000, 'A') + "\"}}"}, {}, ilegivel201},
        {"refusal with control characters",
         {400, R"({"status":400,"response":{"message":"sem\u0000WhatsApp\u001b[2J\nEnviado: registro 98, forjado"}})"},
         {},
         QStringLiteral("Erro HTTP 400: sem\\0WhatsApp\\x1b[2J Enviado: registro 98, forjado")},
    };
    const int n = int(std::size(casos));
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\nSessoesIndependentes=1\n");
    enfileirarCasos(n);
    gateway.responder([&](const talvora::teste::RequisicaoRecebida& r) {
        for (int i = 0; i < n; ++i)
            if (r.corpo.contains("\"" + caso(i + 1).toUtf8() + "\""))
                return casos[i].resposta;
        return RespostaFalsa{500, "?"};
    });
    QProcess servico;
    iniciar(servico);
    EXPECT_TRUE(gateway.aguardar(n, 60000)) << gateway.recebidas().size();
    QThread::msleep(1000);
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(40000));
    const QByteArray lido = servico.readAll();
    EXPECT_EQ(servico.exitCode(), 0);
    EXPECT_EQ(gateway.recebidas().size(), n) << "nothing is sent twice";
    for (int i = 0; i < n; ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(colunaDoCaso(i + 1, QStringLiteral("Erro")).toString(), c.erro);
        EXPECT_EQ(colunaDoCaso(i + 1, QStringLiteral("ID_Msg")).toString(), c.idMsg);
        EXPECT_EQ(colunaDoCaso(i + 1, QStringLiteral("Data_Enviado")).isNull(), c.idMsg.isEmpty());
    }
    conferirLinhas(lido);
    EXPECT_FALSE(lido.contains("oculto")) << lido.toStdString();
}

// The ticket system gives no id: any 2xx is its delivery whatever the body, and its refusals are shown escaped.
TEST_F(DaemonEntregaTest, TheTicketSystemCountsAny2xxAsDeliveredAndItsRefusalsAreShownEscaped) {
    configurar("IntervaloFilaMs=200\nIntervaloInternetMs=200\nSessoesIndependentes=1\n", {}, QStringLiteral("1"));
    enfileirarCasos(2);
    gateway.responder([](const talvora::teste::RequisicaoRecebida& r) {
        return r.corpo.contains("\"caso-01\"")
                   ? RespostaFalsa{201, "<html>\n<body>\xff</body>", "text/html"}
                   : RespostaFalsa{400, QByteArray("linha\nEnviado: registro 97, forjado\0fim", 39), "text/plain"};
    });
    QProcess servico;
    iniciar(servico);
    EXPECT_TRUE(gateway.aguardar(2, 30000));
    QByteArray lido;
    EXPECT_TRUE(esperarLinha(servico, "Falha no envio: registro ", lido)) << lido.toStdString();
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(40000));
    lido += servico.readAll();
    EXPECT_FALSE(colunaDoCaso(1, QStringLiteral("Data_Enviado")).isNull());
    EXPECT_TRUE(colunaDoCaso(1, QStringLiteral("Erro")).toString().isEmpty());
    EXPECT_EQ(colunaDoCaso(2, QStringLiteral("Erro")).toString(),
              QStringLiteral("Erro HTTP 400: linha\\nEnviado: registro 97, forjado\\0fim"));
    conferirLinhas(lido);
}

// A delivered row whose sent mark cannot be written (the disk is full) when the service is stopped: the mark is
// tried during the stop's grace and lands once the disk has room; failing that it is kept and the next start
// writes it, so the gateway's id is never lost and the row never ends as "interrompido".
TEST_F(DaemonEntregaTest, ASentMarkWaitingForTheDiskAtAStopLandsInTheGraceOrAtTheNextStart) {
    const struct {
        const char* nome;
        const char* carencia;
        bool espacoNaCarencia;
    } casos[] = {{"room during the grace", "20", true}, {"still full", "1", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int antes = gateway.recebidas().size();
        configurar(QByteArray("IntervaloFilaMs=200\nIntervaloInternetMs=200\nCarenciaEncerramentoSegundos=") +
                   c.carencia + "\n");
        executar(QStringLiteral("Create Trigger QN_Principal.cheio Before Update Of Data_Enviado On QN_Whatsapp_Fila "
                                "Begin Select Raise(Abort, 'database or disk is full'); End"));
        QProcess servico;
        iniciar(servico);
        QByteArray lido;
        ASSERT_TRUE(esperarLinha(servico, "a marca\xC3\xA7\xC3\xA3o de enviado falhou", lido, 20000))
            << lido.toStdString();
        ::kill(pid_t(servico.processId()), SIGTERM);
        if (c.espacoNaCarencia) {
            QThread::msleep(1500);
            executar(QStringLiteral("Drop Trigger QN_Principal.cheio"));
        }
        ASSERT_TRUE(servico.waitForFinished(40000));
        lido += servico.readAll();
        EXPECT_EQ(servico.exitCode(), 0) << lido.toStdString();
        const QString guardadas = pasta.filePath(QStringLiteral("dados/marcacoes-pendentes.txt"));
        if (c.espacoNaCarencia) {
            EXPECT_TRUE(lido.contains("gravada no encerramento")) << lido.toStdString();
        } else {
            EXPECT_TRUE(lido.contains("guardada em")) << lido.toStdString();
            EXPECT_TRUE(QFile::exists(guardadas));
            executar(QStringLiteral("Drop Trigger QN_Principal.cheio"));
            QProcess reinicio;
            iniciar(reinicio);
            QByteArray relido;
            EXPECT_TRUE(esperarLinha(reinicio, kEmExecucao, relido)) << relido.toStdString();
            reinicio.terminate();
            ASSERT_TRUE(reinicio.waitForFinished(40000));
            relido += reinicio.readAll();
            EXPECT_TRUE(relido.contains("gravada na partida")) << relido.toStdString();
            EXPECT_FALSE(relido.contains("interrompido")) << relido.toStdString();
        }
        EXPECT_FALSE(QFile::exists(guardadas));
        EXPECT_EQ(coluna(QStringLiteral("ID_Msg")).toString(), QStringLiteral("3EB0"));
        EXPECT_FALSE(coluna(QStringLiteral("Data_Enviado")).isNull());
        EXPECT_TRUE(coluna(QStringLiteral("Erro")).toString().isEmpty());
        EXPECT_EQ(gateway.recebidas().size(), antes + 1);
        QFile::remove(settings);
        QDir(pasta.filePath("dados")).removeRecursively();
    }
}

} // namespace
