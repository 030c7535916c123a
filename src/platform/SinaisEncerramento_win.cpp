#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/SinaisEncerramento.h"

#include <QPointer>
#include <windows.h>

namespace talvora {
namespace {

QPointer<SinaisEncerramento> instancia;
PedidoParada* pedido = nullptr;

BOOL WINAPI aoControle(DWORD tipo) {
    if (pedido)
        pedido->solicitar();
    if (instancia)
        QMetaObject::invokeMethod(instancia, "encerrar", Qt::QueuedConnection, Q_ARG(int, int(tipo)));
    return TRUE;
}

} // namespace

SinaisEncerramento::SinaisEncerramento(PedidoParada* parada, QObject* parent) : QObject(parent) {
    instancia = this;
    pedido = parada;
    SetConsoleCtrlHandler(&aoControle, TRUE);
}

SinaisEncerramento::~SinaisEncerramento() {
    SetConsoleCtrlHandler(&aoControle, FALSE);
    pedido = nullptr;
}

} // namespace talvora

#endif
