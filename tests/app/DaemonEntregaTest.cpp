#include "db/Conexao.h"
#include "support/ServidorFalso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

    // `extra` lines go to [Servico]; without them every interval is the default.
    void configurar(const QByteArray& extra = {}) {
        gateway.responder([](const auto&) { return RespostaFalsa{201, R"({"key":{"id":"3EB0"}})"}; });
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n"
                "VerificarInternet=0\n" +
                extra + "[Banco]\nPastaDados=" + pasta.filePath("dados").toUtf8() +
                "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
        f.close();
        ASSERT_EQ(comando({QStringLiteral("install")}), 0);
        ASSERT_EQ(comando({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                           QStringLiteral("--endpoint"), QString::fromUtf8(gateway.url()), QStringLiteral("--token"),
                           QStringLiteral("k-123"), QStringLiteral("--instance"), QStringLiteral("loja"),
                           QStringLiteral("--area-code"), QStringLiteral("82")}),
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
    EXPECT_EQ(coluna(QStringLiteral("Erro")).toString(), QStringLiteral("Erro envio interrompido: pode ter sido entregue"));
    EXPECT_TRUE(lido.contains("Falha no envio: registro 1: Erro envio interrompido")) << lido.toStdString();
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

} // namespace
