/*
 * Outside Windows, a signal handler sets the stop request and writes the signal number as one byte
 * into a socket pair. A QSocketNotifier on the other end reads it on the main thread and emits
 * encerrar. The pair and the request live at file level and are shared by every instance.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/SinaisEncerramento.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace talvora {
namespace {

int par[2] = {-1, -1};
PedidoParada* pedido = nullptr;

void aoSinal(int sinal) {
    if (pedido)
        pedido->solicitar();
    const char c = char(sinal);
    // write is async-signal-safe; a failed write is ignored, since the stop request has already
    // been made.
    [[maybe_unused]] const ssize_t n = ::write(par[0], &c, 1);
}

} // namespace

SinaisEncerramento::SinaisEncerramento(PedidoParada* parada, QObject* parent) : QObject(parent) {
    pedido = parada;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0)
        return;
    notificador_ = new QSocketNotifier(par[1], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, [this] {
        char c = 0;
        if (::read(par[1], &c, 1) == 1)
            Q_EMIT encerrar(int(c));
    });
    struct sigaction sa {};
    sa.sa_handler = &aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // A closed terminal or a reload request ends the service cleanly too, never in the middle of a send.
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sinal, &sa, nullptr);
}

void SinaisEncerramento::solicitarEncerramento(int motivo) {
    aoSinal(motivo);
}

SinaisEncerramento::~SinaisEncerramento() {
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(sinal, SIG_DFL);
    pedido = nullptr;
}

} // namespace talvora

#endif
