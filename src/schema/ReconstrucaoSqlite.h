#pragma once

#include "db/Conexao.h"

namespace talvora {

// Rebuilds a table of an attached embedded database with one more column at the end (SQLite's own recipe
// for schema changes ALTER TABLE cannot make): new table, rows copied with NULL in the new column, old table
// dropped, new one renamed, its indexes and triggers created again and its AUTOINCREMENT counter kept.
// All or nothing: a failure leaves the table as it was.
void reconstruirComColuna(Conexao& conexao, const QString& banco, const QString& tabela,
                          const QString& definicaoColuna);

} // namespace talvora
