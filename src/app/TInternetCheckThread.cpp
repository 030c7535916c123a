#include "app/TInternetCheckThread.h"

#include "http/ClienteHttp.h"
#include "platform/VerificacaoInternet.h"

namespace talvora {

TInternetCheckThread::TInternetCheckThread(QString endereco, OpcoesHttp opcoes, int intervaloMs, QObject* parent)
    : QThread(parent), endereco_(std::move(endereco)), opcoes_(std::move(opcoes)), intervaloMs_(intervaloMs) {}

TInternetCheckThread::~TInternetCheckThread() { parar(); }

void TInternetCheckThread::parar() {
    {
        QMutexLocker l(&mutex_);
        parar_ = true;
        acordar_.wakeAll();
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
            QMutexLocker l(&mutex_);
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
        QMutexLocker l(&mutex_);
        if (!parar_)
            acordar_.wait(&mutex_, QDeadlineTimer(intervaloMs_));
    }
}

} // namespace talvora
