#pragma once

#include "db/Conexao.h"

#include <QLockFile>
#include <memory>

namespace talvora {

// One dispatcher per queue row: two services delivering the same rows would send each of them twice. A service
// restricted to one session (FiltrarID) locks that session only, so services of different sessions, on one
// machine or several, share the queue; a service of the whole queue excludes every other. The sales-event
// schedulers have a lock of their own: services that share a queue must not queue each sale once each.
// Embedded: lock files beside the data files, one for the whole queue, one per session, one for the schedulers;
// the lock of a holder that crashed is taken over.
// SQL Server: application locks owned by the service's connection: the whole queue's lock, exclusive; or that
// lock shared with the session's own lock, exclusive; the schedulers' lock, exclusive. They end with the
// connection, so after the connection was reopened manter() takes them again.
class TravaServico {
public:
    struct Agendadores {};

    // `sessao`: the one session the service sends (an active FiltrarID); empty: the whole queue.
    explicit TravaServico(Conexao& conexao, QString sessao = {});
    // The lock of the sales-event schedulers.
    TravaServico(Conexao& conexao, Agendadores);
    ~TravaServico();
    TravaServico(const TravaServico&) = delete;
    TravaServico& operator=(const TravaServico&) = delete;

    // Takes the lock; throws Erro, naming the holder where it is known, when another service sends these rows.
    void adquirir();
    // For the ticks after a reconnection: whether this process still holds the lock, taking it again on a
    // new connection. False when another service took it meanwhile: this one must not dispatch.
    bool manter();

    // Whether a service sends the queue, or a session of it, now; asked from another process without keeping
    // any lock. Embedded: each lock file is taken and let go at once (a crashed holder's file counts as free),
    // so a service that starts in that very instant would be refused once; SQL Server: APPLOCK_TEST, which
    // takes nothing.
    static bool emUso(Conexao& conexao);

    static QString arquivoTrava(const ConfigConexao& config);
    // The lock file of one session's service.
    static QString arquivoTravaSessao(const ConfigConexao& config, const QString& sessao);

private:
    // Empty when granted; otherwise why not.
    QString adquirirSqlServer();
    // What the holder does, for the refusals: "envia a fila", ...
    QString oQue() const;
    std::unique_ptr<QLockFile> adquirirArquivo();

    Conexao& conexao_;
    bool agendadores_ = false;
    QString sessao_; // as SQL Server compares it: trailing blanks and case do not tell sessions apart
    std::unique_ptr<QLockFile> arquivo_;
    int aberturaTravada_ = 0;
};

} // namespace talvora
