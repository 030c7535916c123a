/*
 * Runs the listener's database tasks on one worker thread that owns its own connection. executar
 * queues a Pedido under the mutex and blocks on that request's future. laco takes up to 256
 * waiting requests at a time and hands them to executarLote, which gives each task its own
 * transaction, or on the embedded database one shared transaction with a savepoint per task. Every
 * promise in a batch is settled once, with success or an exception. On destruction the loop
 * finishes whatever is still queued before the thread ends.
 */
#include "webhook/GravadorWebhook.h"

#include "comum/Erro.h"
#include "db/Transacao.h"

namespace talvora {

namespace {

// Tasks that share one commit at most.
constexpr std::size_t kLoteMaximo = 256;

} // namespace

// thread_ is the last member declared, so config_, the mutex, the condition and the queue already
// exist when laco starts using them.
GravadorWebhook::GravadorWebhook(ConfigConexao config) : config_(std::move(config)), thread_([this] { laco(); }) {}

GravadorWebhook::~GravadorWebhook() {
    {
        std::lock_guard trava(mutex_);
        parar_ = true;
    }
    cond_.notify_all();
    // Returns only after the loop has emptied the queue, so no caller is left waiting on a future
    // that is never set.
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
    // get() rethrows the task's exception, or the batch's, on the request thread.
    feito.get();
}

void GravadorWebhook::laco() {
    Conexao conexao(config_);
    ArmazemWebhook armazem(conexao);
    for (;;) {
        std::vector<Pedido> lote;
        {
            std::unique_lock trava(mutex_);
            // The predicate also covers a request queued before the worker began waiting.
            cond_.wait(trava, [this] { return parar_ || !pedidos_.empty(); });
            // Reached only once parar_ is set and nothing is left, so queued work is drained
            // before stopping.
            if (pedidos_.empty())
                break;
            while (!pedidos_.empty() && lote.size() < kLoteMaximo) {
                lote.push_back(std::move(pedidos_.front()));
                pedidos_.pop_front();
            }
        }
        executarLote(conexao, armazem, lote);
    }
}

void GravadorWebhook::executarLote(Conexao& conexao, ArmazemWebhook& armazem, std::vector<Pedido>& lote) {
    // None of the tasks ran: all of them share the same failure.
    if (!conexao.reabrirSeNecessario()) {
        const auto falha =
            std::make_exception_ptr(Erro(QStringLiteral("banco de dados indisponível: ") + conexao.ultimaFalha()));
        for (Pedido& p : lote)
            p.feito.set_exception(falha);
        return;
    }
    if (conexao.embutido())
        return executarLoteEmbutido(conexao, armazem, lote);
    // One transaction each, so one task's exception leaves the others' writes in place; a throwing
    // task never reaches confirmar.
    for (Pedido& p : lote) {
        try {
            Transacao t(conexao);
            p.tarefa(armazem);
            t.confirmar();
            p.feito.set_value();
        } catch (...) {
            p.feito.set_exception(std::current_exception());
        }
    }
}

void GravadorWebhook::executarLoteEmbutido(Conexao& conexao, ArmazemWebhook& armazem, std::vector<Pedido>& lote) {
    std::vector<std::exception_ptr> falhas(lote.size());
    try {
        // The write lock from the start: a transaction that read first could not write once another connection
        // (the dispatcher's) wrote meanwhile, and would fail instead of waiting its turn.
        conexao.executar(QStringLiteral("Begin Immediate"));
        for (std::size_t i = 0; i < lote.size(); ++i) {
            conexao.executar(QStringLiteral("Savepoint evento"));
            try {
                lote[i].tarefa(armazem);
            } catch (...) {
                falhas[i] = std::current_exception();
                // Undoes only this task's writes; the batch's earlier tasks stay in the open
                // transaction.
                conexao.executar(QStringLiteral("Rollback To evento"));
            }
            // Runs after a rollback too, removing the savepoint so the next task starts one of its
            // own.
            conexao.executar(QStringLiteral("Release evento"));
        }
        conexao.executar(QStringLiteral("Commit"));
    } catch (const Erro& e) {
        // Nothing of the batch landed: every task fails, those that had failed on their own with their reason.
        try {
            conexao.executar(QStringLiteral("Rollback"));
        } catch (const Erro&) {
            // No transaction was open (its start failed): nothing to undo.
        }
        const auto falha = std::make_exception_ptr(e);
        for (auto& f : falhas)
            if (!f)
                f = falha;
    }
    // Promises are settled only here, after Commit or the whole rollback.
    for (std::size_t i = 0; i < lote.size(); ++i) {
        if (falhas[i])
            lote[i].feito.set_exception(falhas[i]);
        else
            lote[i].feito.set_value();
    }
}

} // namespace talvora
