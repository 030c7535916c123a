#pragma once

#include "comum/Erro.h"
#include "db/Conexao.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace talvora {

// Groups statements into one commit: one durable write instead of one per statement. Rolled back when it
// goes out of scope unconfirmed (an exception passed through). Without transaction support it does nothing.
class Transacao {
public:
    explicit Transacao(Conexao& conexao) : db_(conexao.banco()), ativa_(db_.transaction()) {}
    ~Transacao() {
        if (ativa_)
            db_.rollback();
    }
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // Throws Erro when the commit fails (a full disk, a lost connection): the statements did not land.
    void confirmar() {
        if (!ativa_)
            return;
        ativa_ = false;
        if (!db_.commit()) {
            const QString motivo = db_.lastError().text();
            db_.rollback();
            throw Erro(motivo.isEmpty() ? QStringLiteral("Falha ao confirmar a transação") : motivo);
        }
    }

private:
    QSqlDatabase db_;
    bool ativa_;
};

} // namespace talvora
