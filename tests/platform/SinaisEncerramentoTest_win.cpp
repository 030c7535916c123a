#include "platform/SinaisEncerramento.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <windows.h>

using namespace talvora;

namespace {

// The request the service's main loop receives (the signal's argument), or -1 when none came in time.
int esperarEncerrar(SinaisEncerramento& sinais, const std::function<void()>& pedir) {
    int recebido = -1;
    QObject::connect(&sinais, &SinaisEncerramento::encerrar, [&](int motivo) { recebido = motivo; });
    pedir();
    const QDeadlineTimer prazo(10000);
    while (recebido < 0 && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return recebido;
}

} // namespace

// Ctrl+C and Ctrl+Break on the console end the service as SIGINT and SIGTERM do on Linux: the request is made at
// once (a send under way learns of it) and the main loop is told.
TEST(SinaisEncerramento, ConsoleEventsRequestTheEnd) {
    // A console of its own: the test runner may have started the program with none.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    for (const DWORD evento : {DWORD(CTRL_C_EVENT), DWORD(CTRL_BREAK_EVENT)}) {
        PedidoParada parada;
        SinaisEncerramento sinais(&parada);
        EXPECT_EQ(esperarEncerrar(sinais, [&] { ASSERT_TRUE(GenerateConsoleCtrlEvent(evento, 0)) << GetLastError(); }),
                  int(evento));
        EXPECT_TRUE(parada.solicitado()) << evento;
    }
}

// The service manager's stop arrives on a thread of its own.
TEST(SinaisEncerramento, ARequestFromAnotherThreadReachesTheMainLoop) {
    PedidoParada parada;
    SinaisEncerramento sinais(&parada);
    std::unique_ptr<QThread> outra;
    EXPECT_EQ(esperarEncerrar(sinais,
                              [&] {
                                  outra.reset(QThread::create([] { SinaisEncerramento::solicitarEncerramento(1); }));
                                  outra->start();
                              }),
              1);
    outra->wait();
    EXPECT_TRUE(parada.solicitado());
}

// `taskkill /PID n` without /F asks a process to end with WM_CLOSE to its top-level windows, as QProcess::terminate()
// does: the Windows form of SIGTERM. It ends the service as the console's events do, and once the handler is gone no
// window is left to take it (taskkill finds none and fails).
TEST(SinaisEncerramento, TaskkillWithoutForceRequestsTheEnd) {
    constexpr int kWmClose = 0x0010; // the request's argument; the window functions are left out of the build
    const QStringList taskkill{QStringLiteral("/PID"), QString::number(QCoreApplication::applicationPid())};
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        PedidoParada parada;
        {
            SinaisEncerramento sinais(&parada);
            EXPECT_EQ(
                esperarEncerrar(sinais, [&] { EXPECT_EQ(QProcess::execute(QStringLiteral("taskkill"), taskkill), 0); }),
                kWmClose);
            EXPECT_TRUE(parada.solicitado());
        }
        EXPECT_NE(QProcess::execute(QStringLiteral("taskkill"), taskkill), 0);
    }
}
