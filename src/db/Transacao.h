#pragma once

#include "db/Conexao.h"

#include <QSqlDatabase>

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

    void confirmar() {
        if (ativa_)
            db_.commit();
        ativa_ = false;
    }

private:
    QSqlDatabase db_;
    bool ativa_;
};

} // namespace talvora
