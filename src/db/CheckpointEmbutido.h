#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"

#include <QByteArray>
#include <QHash>
#include <QString>

struct sqlite3;

namespace talvora {

// When the embedded database copies its write-ahead logs into the database files (a checkpoint). SQLite does it
// inside the commit that takes a log past 1000 pages, and the next commit, which starts the log over, syncs the
// log's new header: one send in about 130 waited for both. On the service's connection they happen here instead,
// after a queue tick, never inside a send: a log is checkpointed after a tick that sent nothing once it holds
// kPaginasOcioso pages, and after any tick once it holds kPaginasLimite (a queue that is never idle). A log no tick
// checkpoints (no ticks while offline or while another service holds the queue) is checkpointed by the commit
// that takes it to kPaginasSemTick, as SQLite itself would. Other connections keep SQLite's own checkpoint.
class CheckpointEmbutido {
public:
    static constexpr int kPaginasOcioso = 500;
    // SQLite's own threshold: the other connections' (the webhook's, the ERP's) seldom find a log this long.
    static constexpr int kPaginasLimite = 1000;
    static constexpr int kPaginasSemTick = 2 * kPaginasLimite;

    CheckpointEmbutido(Conexao& conexao, RegistroAtividade& registro) : conexao_(conexao), registro_(registro) {}
    // Gives the connection its own checkpoint back.
    ~CheckpointEmbutido();
    CheckpointEmbutido(const CheckpointEmbutido&) = delete;
    CheckpointEmbutido& operator=(const CheckpointEmbutido&) = delete;

    // Takes the checkpoints of the connection as it is open now over, checkpointing its logs once. Done again by
    // itself after the connection was reopened. Nothing on SQL Server.
    void assumir();
    // After a queue tick; `ocioso`: it sent nothing.
    void aposTick(bool ocioso);

private:
    static int aoConfirmar(void* dados, sqlite3* handle, const char* banco, int paginas);
    // The handle when the connection is open on the embedded database, taken over; null otherwise.
    sqlite3* handleAssumido();
    void checkpoint(sqlite3* handle, const QByteArray& banco);
    // Starts the checkpointed log over (see the source); false when it could not.
    bool recomecarLog(sqlite3* handle, const QByteArray& banco);
    // SQLITE_BUSY and SQLITE_LOCKED are another connection's work: tried again after a later tick. Any other
    // failure is told once, until a checkpoint succeeds.
    void falha(sqlite3* handle, int codigo);

    Conexao& conexao_;
    RegistroAtividade& registro_;
    int abertura_ = 0; // the open whose handle is taken over (0: none)
    // Pages in each attached database's log after this connection's last commit there.
    QHash<QByteArray, int> paginas_;
    // The pages that the last checkpoint left: nothing new was committed while they are the same.
    QHash<QByteArray, int> aposCheckpoint_;
    QString ultimaFalha_;
};

} // namespace talvora
