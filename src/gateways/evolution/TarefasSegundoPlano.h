#pragma once

#include "http/OpcoesHttp.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QString;

namespace talvora {

// The background threads of a component's asynchronous operations. Each piece of work runs on a thread of its
// own that ends by itself. Destroying this object stops the requests still running and waits for every thread,
// so no thread outlives the component whose events it raises.
class TarefasSegundoPlano {
public:
    TarefasSegundoPlano();
    ~TarefasSegundoPlano();
    TarefasSegundoPlano(const TarefasSegundoPlano&) = delete;
    TarefasSegundoPlano& operator=(const TarefasSegundoPlano&) = delete;

    // Runs `trabalho` on a new thread and returns at once. What it throws ends it: the asynchronous operations
    // raise no result event then, and the failure's text goes to the handler set with aoFalhar (on that thread).
    void iniciar(std::function<void()> trabalho);
    // Set before the first piece of work starts.
    void aoFalhar(std::function<void(const QString&)> tratador) { aoFalhar_ = std::move(tratador); }

    // The options with the flag that stops their requests once this object is being destroyed.
    OpcoesHttp canceladas(OpcoesHttp opcoes) const;
    // True once destruction has begun: a result that arrives then is not delivered.
    bool cancelado() const { return estado_->cancelado.load(); }

private:
    struct Estado {
        std::mutex mutex;
        std::condition_variable terminou;
        int ativas = 0;
        std::atomic<bool> cancelado{false};
    };
    std::shared_ptr<Estado> estado_;
    std::function<void(const QString&)> aoFalhar_;
};

} // namespace talvora
