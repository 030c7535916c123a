#include "db/Conexao.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The real service process delivers queued rows to the real sandbox gateway process.
TEST(DaemonSandbox, DeliversQueuedRowsToTheSandboxGateway) {
    QTemporaryDir pasta;
    QProcess sandbox;
    sandbox.start(QStringLiteral(SANDBOX_GATEWAY_EXE), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--apikey"),
                                                         QStringLiteral("k-123"), QStringLiteral("--ticket-token"), QStringLiteral("t")});
    QByteArray saidaSandbox;
    QRegularExpressionMatch porta;
    for (int i = 0; i < 50 && !porta.hasMatch(); ++i) {
        sandbox.waitForReadyRead(100);
        saidaSandbox += sandbox.readAllStandardOutput();
        porta = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(QString::fromUtf8(saidaSandbox));
    }
    ASSERT_TRUE(porta.hasMatch()) << saidaSandbox.toStdString();

    const QString settings = pasta.filePath(QStringLiteral("talvora.ini"));
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n"
            "VerificarInternet=0\n[Banco]\nPastaDados=" +
            pasta.filePath("dados").toUtf8() + "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
    f.close();
    auto comando = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + args);
        p.waitForFinished(30000);
        return p.exitCode();
    };
    ASSERT_EQ(comando({QStringLiteral("install")}), 0);
    ASSERT_EQ(comando({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                       QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:") + porta.captured(1),
                       QStringLiteral("--token"), QStringLiteral("k-123"), QStringLiteral("--instance"),
                       QStringLiteral("loja"), QStringLiteral("--area-code"), QStringLiteral("82")}),
              0);
    {
        talvora::Conexao c(talvora::ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
        c.abrir();
        c.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                                  "Rotina_Origem, Data_Agendado) Values ('1', '5582999990000@c.us', 'Pedido pronto', "
                                  "'Msg1', '2000-01-01 00:00:00.000')"));
    }

    QProcess servico;
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), settings});
    // Default intervals: the first tick of the queue comes 10 s after the first internet watch, 5 s after start.
    for (int i = 0; i < 300 && !saidaSandbox.contains("Pedido pronto"); ++i) {
        sandbox.waitForReadyRead(100);
        saidaSandbox += sandbox.readAllStandardOutput();
    }
    EXPECT_TRUE(saidaSandbox.contains("evolution 5582999990000 \"Pedido pronto\"")) << saidaSandbox.toStdString();
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    EXPECT_EQ(servico.exitCode(), 0) << servico.readAllStandardError().toStdString();
    sandbox.terminate();
    sandbox.waitForFinished(5000);

    talvora::Conexao c(talvora::ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
    c.abrir();
    QSqlQuery q = c.executar(QStringLiteral("Select Data_Enviado, ID_Msg, Erro From QN_Principal.QN_Whatsapp_Fila"));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).toString().startsWith(QStringLiteral("3EB0"))) << q.value(1).toString().toStdString();
    EXPECT_TRUE(q.value(2).isNull());
}

} // namespace
