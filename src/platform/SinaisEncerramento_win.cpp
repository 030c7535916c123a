#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/SinaisEncerramento.h"

#include "platform/JanelaEncerramento_win.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <windows.h>

namespace talvora {
namespace {

QPointer<SinaisEncerramento> instancia;
PedidoParada* pedido = nullptr;
// Set once the service has ended (the object is destroyed after the event loop and the last marks).
HANDLE encerrado = nullptr;
// WM_CLOSE (QProcess::terminate(), taskkill) makes the same request as the console's events.
std::unique_ptr<JanelaEncerramento> janela;

BOOL WINAPI aoControle(DWORD tipo) {
    SinaisEncerramento::solicitarEncerramento(int(tipo));
    // After a close, log-off or shut-down event the system ends the process as soon as the handler returns:
    // the handler waits (the system allows a few seconds) so that a send under way finishes and is marked.
    if (tipo == CTRL_CLOSE_EVENT || tipo == CTRL_LOGOFF_EVENT || tipo == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(encerrado, INFINITE);
    return TRUE;
}

} // namespace

SinaisEncerramento::SinaisEncerramento(PedidoParada* parada, QObject* parent) : QObject(parent) {
    instancia = this;
    pedido = parada;
    // Kept for the process's life: a handler thread may still wait on it.
    if (!encerrado)
        encerrado = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(encerrado);
    SetConsoleCtrlHandler(&aoControle, TRUE);
    janela = std::make_unique<JanelaEncerramento>();
}

void SinaisEncerramento::solicitarEncerramento(int motivo) {
    if (pedido)
        pedido->solicitar();
    if (instancia)
        QMetaObject::invokeMethod(instancia, "encerrar", Qt::QueuedConnection, Q_ARG(int, motivo));
}

SinaisEncerramento::~SinaisEncerramento() {
    pedido = nullptr;
    instancia = nullptr;
    SetEvent(encerrado);
    SetConsoleCtrlHandler(&aoControle, FALSE);
    janela.reset();
}

} // namespace talvora

#endif
