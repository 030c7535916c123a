#pragma once

#include "db/Conexao.h"

#include <QLockFile>
#include <memory>

namespace talvora {

// One dispatcher per queue: an exclusive lock held for the life of the process. Two services delivering the
// same queue would send each row twice.
// Embedded: a lock file beside the data files; the lock of a holder that crashed is taken over.
// SQL Server: an application lock owned by the service's session; it ends with the session, so after the
// connection was reopened manter() takes it again.
class TravaServico {
public:
    explicit TravaServico(Conexao& conexao) : conexao_(conexao) {}
    ~TravaServico();
    TravaServico(const TravaServico&) = delete;
    TravaServico& operator=(const TravaServico&) = delete;

    // Takes the lock; throws Erro, naming the holder where it is known, when another service has it.
    void adquirir();
    // For the ticks after a reconnection: whether this process still holds the lock, taking it again on a
    // new session. False when another service took it meanwhile: this one must not dispatch.
    bool manter();

    // Whether a service holds the queue now, asked from another process without keeping the lock. Embedded:
    // the lock file is taken and let go at once (a crashed holder's file counts as free), so a service that
    // starts in that very instant would be refused once; SQL Server: APPLOCK_TEST, which takes nothing.
    static bool emUso(Conexao& conexao);

    static QString arquivoTrava(const ConfigConexao& config);

private:
    bool adquirirSqlServer();

    Conexao& conexao_;
    std::unique_ptr<QLockFile> arquivo_;
    int aberturaTravada_ = 0;
};

} // namespace talvora
