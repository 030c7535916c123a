#pragma once

#include "db/Conexao.h"

namespace talvora {

// The embedded rendering of a SQL Server column type: "Varchar(Max)" becomes Text, "Varbinary(Max)" Blob,
// and "Default GetDate()"
// becomes a default of SQLite's own clock in the stored date form, so the files stay usable from the stock
// sqlite3 shell (no function of ours in the schema).
QString tipoSqlite(const QString& tipoSqlServer);

// Adds a column to a table of an attached database. SQLite cannot add a column whose default is not a
// constant to a table that has rows; such a table is rebuilt with the column, keeping its rows, indexes and
// triggers. As on SQL Server, rows that existed before get NULL in the new column.
void adicionarColunaSqlite(Conexao& conexao, const QString& banco, const QString& tabela, const QString& campo,
                           const QString& tipoSqlServer);

} // namespace talvora
