#pragma once

#include "comum/Relogio.h"

#include <QSqlDatabase>

struct sqlite3;

namespace talvora {

// Name of the collation that compares like SQL Server's default one: case-insensitive, trailing blanks
// ignored, leading blanks and accents significant. Only statements use it, never the stored schema.
inline constexpr const char* kColacaoSqlServer = "SQLSERVER";

// Name of the function ContemTexto(texto, parte): 1 when `texto` holds `parte` as SQL Server's usual collation
// finds it (case folded for every letter, accented ones too; accents significant; no wildcards), 0 when not,
// NULL when either is NULL. Only statements use it, never the stored schema.
inline constexpr const char* kContemTexto = "ContemTexto";

// Registers on one embedded connection what the statements rely on: GetDate() (the server clock, in the
// stored text form), ContemTexto() and the SQLSERVER collation. Functions and collations belong to a connection, so
// this runs on every open.
void registrarFuncoesSqlite(QSqlDatabase& db, const Relogio& relogio);

// The native handle of an open embedded connection; throws Erro when there is none.
sqlite3* handleSqlite(const QSqlDatabase& db);

// Whether the file behind an attached database was deleted or replaced since it was opened: the handle
// would go on reading and writing a file that no longer is the installation's.
bool arquivoSubstituido(const QSqlDatabase& db, const QString& banco);

} // namespace talvora
