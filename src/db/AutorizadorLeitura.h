#pragma once

#include <QString>

struct sqlite3;

namespace talvora {

// While it lives, an embedded connection prepares only statements that read: SELECT, reading columns, recursive
// common table expressions and functions that touch no file. Everything else (writes, schema changes, ATTACH and
// DETACH, PRAGMA, transactions, loading an extension) is refused when the statement is prepared, and the first
// refusal is kept so the caller can say what was refused instead of SQLite's bare "not authorized".
class AutorizadorLeitura {
public:
    explicit AutorizadorLeitura(sqlite3* handle);
    ~AutorizadorLeitura();
    AutorizadorLeitura(const AutorizadorLeitura&) = delete;
    AutorizadorLeitura& operator=(const AutorizadorLeitura&) = delete;

    // What the last prepare was refused, e.g. "DELETE em QN_Principal.QN_Whatsapp_Fila"; empty when nothing was.
    const QString& recusa() const { return recusa_; }
    void esquecerRecusa() { recusa_.clear(); }

private:
    static int autorizar(void* dados, int acao, const char* a1, const char* a2, const char* banco, const char*);

    sqlite3* handle_;
    QString recusa_;
};

} // namespace talvora
