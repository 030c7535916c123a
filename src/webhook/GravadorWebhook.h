#pragma once

#include "db/Conexao.h"
#include "db/ConfigConexao.h"
#include "webhook/ArmazemWebhook.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace talvora {

// The listener's own database thread with its own connection (a Qt connection belongs to the thread that
// opened it, so the dispatcher's is never touched). Requests served at once hand their work to it in turn.
// Each task is all or nothing. On the embedded database the tasks waiting together share one commit, each
// under a savepoint of its own (a commit waits for the disk; one per event would bound the events per second
// by the disk's syncs), and none is told it succeeded before that commit.
class GravadorWebhook {
public:
    explicit GravadorWebhook(ConfigConexao config);
    ~GravadorWebhook();
    GravadorWebhook(const GravadorWebhook&) = delete;
    GravadorWebhook& operator=(const GravadorWebhook&) = delete;

    // Runs `tarefa` on the database thread and waits for it. Throws Erro when the database cannot be opened
    // now (it is tried again, with back-off, for a later task) and passes on the task's Erro.
    void executar(std::function<void(ArmazemWebhook&)> tarefa);

private:
    struct Pedido {
        std::function<void(ArmazemWebhook&)> tarefa;
        std::promise<void> feito;
    };
    void laco();
    void executarLote(Conexao& conexao, ArmazemWebhook& armazem, std::vector<Pedido>& lote);
    void executarLoteEmbutido(Conexao& conexao, ArmazemWebhook& armazem, std::vector<Pedido>& lote);

    ConfigConexao config_;
    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<Pedido> pedidos_;
    bool parar_ = false;
    std::thread thread_;
};

} // namespace talvora
