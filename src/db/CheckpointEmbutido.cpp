#include "db/CheckpointEmbutido.h"

#include "db/FuncoesSqlite.h"

#include <QList>
#include <sqlite3.h>

namespace talvora {

CheckpointEmbutido::~CheckpointEmbutido() {
    if (abertura_ != 0 && abertura_ == conexao_.aberturas() && conexao_.conectado())
        sqlite3_wal_autocheckpoint(handleSqlite(conexao_.banco()), kPaginasLimite);
}

void CheckpointEmbutido::assumir() {
    if (!conexao_.embutido() || !conexao_.conectado() || conexao_.config().somenteLeitura)
        return;
    sqlite3* handle = handleSqlite(conexao_.banco());
    // Replaces SQLite's own checkpoint on this connection.
    sqlite3_wal_hook(handle, &CheckpointEmbutido::aoConfirmar, this);
    abertura_ = conexao_.aberturas();
    paginas_.clear();
    aposCheckpoint_.clear();
    // What the logs hold is known only after a commit: they are checkpointed once now.
    QList<QByteArray> bancos;
    QSqlQuery q = conexao_.executar(QStringLiteral("PRAGMA database_list"));
    while (q.next())
        if (const QByteArray nome = q.value(1).toString().toUtf8(); nome != "temp")
            bancos << nome;
    q.finish();
    for (const QByteArray& banco : bancos)
        checkpoint(handle, banco);
}

sqlite3* CheckpointEmbutido::handleAssumido() {
    if (!conexao_.embutido() || !conexao_.conectado())
        return nullptr;
    if (abertura_ != conexao_.aberturas())
        assumir();
    return abertura_ == conexao_.aberturas() ? handleSqlite(conexao_.banco()) : nullptr;
}

void CheckpointEmbutido::aposTick(bool ocioso) {
    sqlite3* handle = handleAssumido();
    // A transaction still open (a tick inside another's pause) holds the log: a later tick checkpoints it.
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    const int limite = ocioso ? kPaginasOcioso : kPaginasLimite;
    for (const QByteArray& banco : paginas_.keys()) {
        const int paginas = paginas_.value(banco);
        if (paginas >= limite && paginas != aposCheckpoint_.value(banco, -1))
            checkpoint(handle, banco);
    }
}

int CheckpointEmbutido::aoConfirmar(void* dados, sqlite3* handle, const char* banco, int paginas) {
    auto* self = static_cast<CheckpointEmbutido*>(dados);
    const QByteArray nome(banco);
    self->paginas_[nome] = paginas;
    // Inside the commit, as SQLite's own: the log is not started over here, a later tick does that.
    if (paginas >= kPaginasSemTick) {
        if (const int codigo = sqlite3_wal_checkpoint_v2(handle, banco, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            codigo != SQLITE_OK)
            self->falha(handle, codigo);
        else
            self->ultimaFalha_.clear();
    }
    return SQLITE_OK;
}

void CheckpointEmbutido::checkpoint(sqlite3* handle, const QByteArray& banco) {
    int log = 0, copiadas = 0;
    if (const int codigo =
            sqlite3_wal_checkpoint_v2(handle, banco.constData(), SQLITE_CHECKPOINT_PASSIVE, &log, &copiadas);
        codigo != SQLITE_OK) {
        falha(handle, codigo);
        return;
    }
    ultimaFalha_.clear();
    // The whole log is in the database file: the next write starts it over.
    if (log > 0 && copiadas == log && !recomecarLog(handle, banco))
        return;
    aposCheckpoint_[banco] = paginas_.value(banco, -1);
}

bool CheckpointEmbutido::recomecarLog(sqlite3* handle, const QByteArray& banco) {
    // The write that starts a log over syncs the log's new header before its own commit: one synced write more,
    // which would fall on the next send's in-flight mark. Writing the database's user version again with its own
    // value is that write, made here. Deferred, it locks this database alone, and a change by another program
    // between the reading and the writing makes it fail instead of undoing that change.
    int versao = 0;
    int codigo = sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    if (codigo == SQLITE_OK) {
        sqlite3_stmt* leitura = nullptr;
        codigo =
            sqlite3_prepare_v2(handle, ("PRAGMA \"" + banco + "\".user_version").constData(), -1, &leitura, nullptr);
        if (codigo == SQLITE_OK) {
            codigo = sqlite3_step(leitura);
            if (codigo == SQLITE_ROW) {
                versao = sqlite3_column_int(leitura, 0);
                codigo = SQLITE_OK;
            }
        }
        sqlite3_finalize(leitura);
    }
    if (codigo == SQLITE_OK)
        codigo =
            sqlite3_exec(handle, ("PRAGMA \"" + banco + "\".user_version = " + QByteArray::number(versao)).constData(),
                         nullptr, nullptr, nullptr);
    if (codigo == SQLITE_OK)
        codigo = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    if (codigo == SQLITE_OK)
        return true;
    falha(handle, codigo);
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void CheckpointEmbutido::falha(sqlite3* handle, int codigo) {
    if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED)
        return;
    const QString texto = QStringLiteral("Checkpoint do banco embutido %1: %2")
                              .arg(conexao_.config().pastaDados, QString::fromUtf8(sqlite3_errmsg(handle)));
    if (texto == ultimaFalha_)
        return;
    ultimaFalha_ = texto;
    registro_.erro(texto);
}

} // namespace talvora
