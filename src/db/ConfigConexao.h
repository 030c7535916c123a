#pragma once

#include <QString>

namespace talvora {

enum class Backend { Embutido, SqlServer };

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

    static ConfigConexao embutida(const QString& pasta) {
        ConfigConexao c;
        c.pastaDados = pasta;
        return c;
    }
};

} // namespace talvora
