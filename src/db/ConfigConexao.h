#pragma once

#include <QString>

namespace talvora {

enum class Backend { Embutido, SqlServer };

// How the embedded database waits for the disk at each commit. Completa (SQLite's FULL): every commit is on the
// disk before the statement returns, so it survives a power cut. Normal (NORMAL, in the write-ahead log): a commit
// survives the end of the process but the last ones may be lost with a power cut or a system crash; the disk is
// waited for only when the log is copied into the database.
enum class Sincronizacao { Completa, Normal };

// What a connection needs to open: the embedded data folder, or a SQL Server reached through ODBC.
struct ConfigConexao {
    Backend backend = Backend::Embutido;
    // Embedded: the folder holding QN_Principal.db, M7_Real.db and M7_Docs.db.
    QString pastaDados;
    // SQL Server: the server as handed to the connection ("host", "host,port", "host\instance").
    QString servidor;
    QString usuario;
    QString senha;
    QString driverOdbc = QStringLiteral("FreeTDS");
    QString bancoPadrao = QStringLiteral("M7_Real");
    int timeoutLoginSegundos = 15;
    // Embedded: the files are attached read-only and the connection refuses every change (report queries).
    bool somenteLeitura = false;
    Sincronizacao sincronizacao = Sincronizacao::Completa;

    static ConfigConexao embutida(const QString& pasta) {
        ConfigConexao c;
        c.pastaDados = pasta;
        return c;
    }
};

} // namespace talvora
