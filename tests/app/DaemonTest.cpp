#include "db/Conexao.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The real headless service process on a fresh embedded installation.
struct DaemonTest : ::testing::Test {
    QTemporaryDir pasta;
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));

    void SetUp() override { escreverConfiguracao({}); }
    void escreverConfiguracao(const QByteArray& servico) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\nEnderecoTesteInternet=127.0.0.1:1\n" + servico + "[Banco]\nPastaDados=" +
                pasta.filePath("dados").toUtf8() + "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
    }
    int rodar(const QStringList& argumentos, QByteArray* saida = nullptr) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + argumentos);
        p.waitForFinished(30000);
        if (saida)
            *saida = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }
    static bool esperarLinha(QProcess& p, const QByteArray& linha, QByteArray& lido) {
        for (int i = 0; i < 100 && !lido.contains(linha); ++i) {
            p.waitForReadyRead(100);
            lido += p.readAllStandardError();
        }
        return lido.contains(linha);
    }
};

TEST_F(DaemonTest, ReachesTheRunningStateAndStopsCleanlyOnSigterm) {
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    QProcess p;
    p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    QByteArray lido;
    ASSERT_TRUE(esperarLinha(p, "Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o", lido)) << lido.toStdString();
    EXPECT_TRUE(lido.contains("Reiniciada em: ")) << lido.toStdString();

    // A second service on the same queue refuses to start while the first runs.
    QByteArray segunda;
    EXPECT_EQ(rodar({}, &segunda), 1);
    EXPECT_FALSE(segunda.contains("Servi\xC3\xA7o em execu\xC3\xA7\xC3\xA3o")) << segunda.toStdString();

    p.terminate();  // SIGTERM
    ASSERT_TRUE(p.waitForFinished(10000));
    lido += p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(lido.contains("Encerrando...")) << lido.toStdString();
}

TEST_F(DaemonTest, BadInputGetsAClearAnswer) {
    QByteArray saida;
    EXPECT_EQ(rodar({QStringLiteral("--settings"), pasta.filePath(QStringLiteral("falta.ini"))}, &saida), 2);
    EXPECT_TRUE(saida.contains("falta.ini")) << saida.toStdString();

    // Not installed yet: the service says it cannot open the data and keeps trying instead of stopping silently.
    QProcess p;
    p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    QByteArray lido;
    EXPECT_TRUE(esperarLinha(p, "Erro ao conectar-se: ", lido)) << lido.toStdString();
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));

    EXPECT_EQ(rodar({QStringLiteral("encipher"), QStringLiteral("x")}, &saida), 1) << "no ChaveCrypt configured";
    EXPECT_EQ(rodar({QStringLiteral("bogus")}, &saida), 2);
}

TEST_F(DaemonTest, TextTheCipherCannotRestoreIsRefusedAndNothingIsWritten) {
    escreverConfiguracao("ChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW\n");
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();

    EXPECT_EQ(rodar({QStringLiteral("encipher"), QString::fromUtf8("https://loja€")}, &saida), 1);
    // Standard output and error together: nothing but the reason.
    EXPECT_EQ(QString::fromUtf8(saida),
              QString::fromUtf8("Erro: Texto não cifrável: o caractere “€” (U+20AC) na posição "
                                "13 está fora dos códigos 1 a 254 que a cifra preserva.\n"));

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
    EXPECT_TRUE(saida.contains(settings.toUtf8() + ": " + sugestao)) << saida.toStdString();
    EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Configura\xC3\xA7\xC3\xA3o " + settings.toUtf8() + ": " + sugestao))
        << saida.toStdString();

    escrever("FiltrarID=\xe9");
    EXPECT_EQ(rodar({QStringLiteral("install")}, &saida), 1);
    EXPECT_TRUE(saida.contains(", linha 2: o texto n\xC3\xA3o est\xC3\xA1 em UTF-8")) << saida.toStdString();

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
    EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida), 1);
    EXPECT_GE(relogio.elapsed(), 10000);
    EXPECT_LT(relogio.elapsed(), 20000);
    EXPECT_TRUE(saida.contains("Erro: o servi\xC3\xA7o n\xC3\xA3o entrou em execu\xC3\xA7\xC3\xA3o em 10 s: Pasta do "
                               "banco embutido n\xC3\xA3o encontrada: " +
                               pasta.filePath("dados").toUtf8() +
                               " (crie a instala\xC3\xA7\xC3\xA3o com: voduda_talvorad install)"))
        << saida.toStdString();
}

} // namespace
