/*
 * Runs the sandbox gateway as its own program, whose path comes from the SANDBOX_GATEWAY_EXE
 * macro, and reads its standard output. The first line announces the listening address, and each
 * delivered message adds one line with a time of day, the route, the address and the quoted text.
 * A second test checks that the program exits with code 2 and prints nothing when a key is missing
 * or empty.
 */
#include "gateways/ticket/TDozevazOri.h"
#include "support/Apoio.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Waits up to 5 seconds for each chunk of output until a whole line is buffered. On timeout it
// returns an empty string, which makes the callers' regex checks fail instead of hanging.
QString linhaSeguinte(QProcess& processo) {
    while (!processo.canReadLine())
        if (!processo.waitForReadyRead(5000))
            return {};
    return QString::fromUtf8(processo.readLine()).trimmed();
}

TEST(SandboxProcesso, PortZeroPrintsTheChosenPortThenOneLinePerMessage) {
    QProcess processo;
    processo.start(QStringLiteral(SANDBOX_GATEWAY_EXE),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--apikey"), QStringLiteral("k"),
                    QStringLiteral("--ticket-token"), QStringLiteral("t")});
    ASSERT_TRUE(processo.waitForStarted());
    const QString inicio = linhaSeguinte(processo);
    // Port 0 lets the program pick a free port, so the real port is read from this first line.
    const auto porta = QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+) ")).match(inicio);
    ASSERT_TRUE(porta.hasMatch()) << inicio.toStdString();
    EXPECT_NE(porta.captured(1), QStringLiteral("0"));

    teste::AvisosGravados avisos;
    TDozevazOri cliente(QStringLiteral("t"),
                        QStringLiteral("http://127.0.0.1:%1/api/messages/send").arg(porta.captured(1)), avisos);
    // The program was started with ticket token "t", which is the token this client sends.
    EXPECT_EQ(cliente.SendMessage(QStringLiteral("5582991234567@c.us"), QStringLiteral("Oi"), {}, {}, false, true),
              QStringLiteral("200"));
    const QString mensagem = linhaSeguinte(processo);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ticket 5582991234567@c\\.us \"Oi\"$"))
                    .match(mensagem)
                    .hasMatch())
        << mensagem.toStdString();

    // Asks the process to stop; waitForFinished then confirms it exited.
    processo.terminate();
    EXPECT_TRUE(processo.waitForFinished());
}

TEST(SandboxProcesso, RefusesToStartWithoutBothKeysOrWithAnEmptyOne) {
    // An empty key would match a request that sends no key at all.
    const QStringList faltando[] = {
        {QStringLiteral("--apikey"), QStringLiteral("k")},
        {QStringLiteral("--ticket-token"), QStringLiteral("t")},
        {QStringLiteral("--apikey"), QString(), QStringLiteral("--ticket-token"), QStringLiteral("t")}};
    for (const QStringList& argumentos : faltando) {
        QProcess processo;
        processo.start(QStringLiteral(SANDBOX_GATEWAY_EXE),
                       QStringList{QStringLiteral("--port"), QStringLiteral("0")} + argumentos);
        ASSERT_TRUE(processo.waitForFinished());
        // Each case lacks one key or gives an empty one, and each must exit with code 2 before
        // printing anything.
        EXPECT_EQ(processo.exitCode(), 2) << argumentos.join(u' ').toStdString();
        EXPECT_TRUE(processo.readAllStandardOutput().isEmpty());
    }
}

} // namespace
