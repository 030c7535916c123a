#pragma once

#include "comum/Relogio.h"

#include <QSqlDatabase>

namespace talvora {

// Name of the collation that compares like SQL Server's default one: case-insensitive, trailing blanks
// ignored, leading blanks and accents significant. Only statements use it, never the stored schema.
inline constexpr const char* kColacaoSqlServer = "SQLSERVER";

// Registers on one embedded connection what the statements rely on: GetDate() (the server clock, in the
// stored text form) and the SQLSERVER collation. Functions and collations belong to a connection, so this
// runs on every open.
void registrarFuncoesSqlite(QSqlDatabase& db, const Relogio& relogio);

} // namespace talvora
