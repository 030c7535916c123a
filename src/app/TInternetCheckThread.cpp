/*
 * Runs the reachability loop. Each pass sends one HEAD request, emits whether it succeeded, then
 * sleeps on the condition variable until the interval ends or `parar` sets the flag. `parar`,
 * which the destructor also calls, sets the flag under the mutex and notifies before it waits, so
 * a sleeping loop ends at once.
 */
#include "app/TInternetCheckThread.h"

#include "http/ClienteHttp.h"
#include "platform/VerificacaoInternet.h"

#include <chrono>

namespace talvora {

TInternetCheckThread::TInternetCheckThread(QString endereco, OpcoesHttp opcoes, int intervaloMs, QObject* parent)
    : QThread(parent), endereco_(std::move(endereco)), opcoes_(std::move(opcoes)), intervaloMs_(intervaloMs) {}

TInternetCheckThread::~TInternetCheckThread() {
    parar();
}

void TInternetCheckThread::parar() {
    {
        std::lock_guard l(mutex_);
        parar_ = true;
        // Setting the flag under the same mutex the sleeper checks means a stop requested just
        // before the wait cannot be missed.
        acordar_.notify_all();
    }
    wait();
}

void TInternetCheckThread::run() {
    const ClienteHttp cliente(opcoes_);
    RequisicaoHttp head;
    head.metodo = "HEAD";
    head.url = urlDoEndereco(endereco_, false);
    for (;;) {
        {
            std::lock_guard l(mutex_);
            if (parar_)
                return;
        }
        bool online = false;
        try {
            cliente.executar(head);
            online = true;
        } catch (const std::exception&) {
            // Any failure is the offline state, not an error.
        }
        Q_EMIT resultado(online);
        std::unique_lock l(mutex_);
        // The predicate covers spurious wakes and a stop that came between the emit and the wait.
        // The top of the loop rechecks the flag before the next request.
        acordar_.wait_for(l, std::chrono::milliseconds(intervaloMs_), [this] { return parar_; });
    }
}

} // namespace talvora
