#include "webhook/GravadorWebhook.h"

#include "comum/Erro.h"
#include "db/Conexao.h"

namespace talvora {

GravadorWebhook::GravadorWebhook(ConfigConexao config) : config_(std::move(config)), thread_([this] { laco(); }) {}

GravadorWebhook::~GravadorWebhook() {
    {
        std::lock_guard trava(mutex_);
        parar_ = true;
    }
    cond_.notify_all();
    thread_.join();
}

void GravadorWebhook::executar(std::function<void(ArmazemWebhook&)> tarefa) {
    std::future<void> feito;
    {
        std::lock_guard trava(mutex_);
        if (parar_)
            throw Erro(QStringLiteral("o serviço está parando"));
        pedidos_.push_back({std::move(tarefa), {}});
        feito = pedidos_.back().feito.get_future();
    }
    cond_.notify_one();
    feito.get();
}

void GravadorWebhook::laco() {
    Conexao conexao(config_);
    ArmazemWebhook armazem(conexao);
    for (;;) {
        Pedido p;
        {
            std::unique_lock trava(mutex_);
            cond_.wait(trava, [this] { return parar_ || !pedidos_.empty(); });
            if (pedidos_.empty())
                break;
            p = std::move(pedidos_.front());
            pedidos_.pop_front();
        }
        try {
            if (!conexao.reabrirSeNecessario())
                throw Erro(QStringLiteral("banco de dados indisponível: ") + conexao.ultimaFalha());
            p.tarefa(armazem);
            p.feito.set_value();
        } catch (...) {
            p.feito.set_exception(std::current_exception());
        }
    }
}

} // namespace talvora
