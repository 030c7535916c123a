#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/SinaisEncerramento.h"

#include <QPointer>
#include <windows.h>

namespace talvora {
namespace {

QPointer<SinaisEncerramento> instancia;

BOOL WINAPI aoControle(DWORD tipo) {
    if (instancia)
        QMetaObject::invokeMethod(instancia, "encerrar", Qt::QueuedConnection, Q_ARG(int, int(tipo)));
    return TRUE;
}

} // namespace

SinaisEncerramento::SinaisEncerramento(QObject* parent) : QObject(parent) {
    instancia = this;
    SetConsoleCtrlHandler(&aoControle, TRUE);
}

SinaisEncerramento::~SinaisEncerramento() { SetConsoleCtrlHandler(&aoControle, FALSE); }

} // namespace talvora

#endif
