#include "gateways/evolution/TarefasSegundoPlano.h"

#include "gateways/evolution/MensagemErro.h"

#include <thread>

namespace talvora {

TarefasSegundoPlano::TarefasSegundoPlano() : estado_(std::make_shared<Estado>()) {}

TarefasSegundoPlano::~TarefasSegundoPlano() {
    estado_->cancelado = true;
    std::unique_lock trava(estado_->mutex);
    estado_->terminou.wait(trava, [this] { return estado_->ativas == 0; });
}

void TarefasSegundoPlano::iniciar(std::function<void()> trabalho) {
    {
        std::lock_guard trava(estado_->mutex);
        ++estado_->ativas;
    }
    // The thread keeps the shared state alive by itself; the work (and everything it captured) is gone
    // before the count drops, so the owner may be destroyed as soon as it reaches zero.
    std::thread([estado = estado_, trabalho = std::move(trabalho), aoFalhar = aoFalhar_]() mutable {
        try {
            std::function<void()> agora = std::move(trabalho);
            agora();
        } catch (const std::exception& e) {
            // Not after destruction began: the handler's owner may be going.
            if (aoFalhar && !estado->cancelado)
                aoFalhar(mensagemDe(e));
        } catch (...) {
        }
        std::lock_guard trava(estado->mutex);
        --estado->ativas;
        estado->terminou.notify_all();
    }).detach();
}

OpcoesHttp TarefasSegundoPlano::canceladas(OpcoesHttp opcoes) const {
    opcoes.cancelamento = std::shared_ptr<const std::atomic<bool>>(estado_, &estado_->cancelado);
    return opcoes;
}

} // namespace talvora
