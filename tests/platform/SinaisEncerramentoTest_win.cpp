#include "platform/SinaisEncerramento.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
