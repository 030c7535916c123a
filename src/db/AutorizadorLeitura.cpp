/*
 * Installs a SQLite authorizer on one handle for the object's lifetime. SQLite calls the static
 * callback while preparing each statement, and it allows reads and functions that touch no file
 * but denies everything else. The first denial is recorded as readable text in the object, which
 * the caller reads through recusa() after a failed prepare and clears with esquecerRecusa() before
 * the next.
 */
#include "db/AutorizadorLeitura.h"

#include <sqlite3.h>

namespace talvora {
namespace {

// Built-in or commonly loaded functions that read or write files, or load code.
bool funcaoRecusada(const char* nome) {
    for (const char* recusada : {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"})
        if (sqlite3_stricmp(nome, recusada) == 0)
            return true;
    return false;
}

// Label used in the refusal text; unlisted actions get null and are then described by their
// numeric code.
const char* nomeAcao(int acao) {
    switch (acao) {
    case SQLITE_INSERT:
        return "INSERT em";
    case SQLITE_UPDATE:
        return "UPDATE em";
    case SQLITE_DELETE:
        return "DELETE em";
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        return "DROP TABLE";
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        return "CREATE TABLE";
    case SQLITE_ATTACH:
        return "ATTACH";
    case SQLITE_DETACH:
        return "DETACH";
    case SQLITE_PRAGMA:
        return "PRAGMA";
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return "controle de transação";
    case SQLITE_FUNCTION:
        return "a função";
    default:
        return nullptr;
    }
}

} // namespace

AutorizadorLeitura::AutorizadorLeitura(sqlite3* handle) : handle_(handle) {
    // The object itself is the callback's data, so it must stay at one address while installed,
    // which is why copying is deleted.
    sqlite3_set_authorizer(handle_, &AutorizadorLeitura::autorizar, this);
}

AutorizadorLeitura::~AutorizadorLeitura() {
    sqlite3_set_authorizer(handle_, nullptr, nullptr);
}

int AutorizadorLeitura::autorizar(void* dados, int acao, const char* a1, const char* a2, const char* banco,
                                  const char*) {
    switch (acao) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (!funcaoRecusada(a2))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    auto* self = static_cast<AutorizadorLeitura*>(dados);
    // CREATE and DROP ask first for their write to the schema table, and stop there when it is refused.
    const bool esquema = a1 && (sqlite3_strnicmp(a1, "sqlite_", 7) == 0) &&
                         (acao == SQLITE_INSERT || acao == SQLITE_UPDATE || acao == SQLITE_DELETE);
    // This applies only while nothing is recorded yet, so a refused CREATE reads as a schema
    // change of its database and not as an INSERT into the schema table.
    if (self->recusa_.isEmpty() && esquema)
        self->recusa_ = QStringLiteral("mudar o esquema de ") + QString::fromUtf8(banco ? banco : "main");
    if (self->recusa_.isEmpty()) {
        const char* nome = nomeAcao(acao);
        // The function's name comes second; for the other actions the object (table, pragma, file) comes first.
        const char* objeto = acao == SQLITE_FUNCTION ? a2 : a1;
        QString recusa = nome ? QString::fromUtf8(nome) : QStringLiteral("a operação %1 do SQLite").arg(acao);
        if (objeto && *objeto) {
            recusa += QLatin1Char(' ');
            if (banco && *banco && acao != SQLITE_PRAGMA && acao != SQLITE_FUNCTION)
                recusa += QString::fromUtf8(banco) + QLatin1Char('.');
            recusa += QString::fromUtf8(objeto);
        }
        self->recusa_ = recusa;
    }
    return SQLITE_DENY;
}

} // namespace talvora
