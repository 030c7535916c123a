#pragma once

#include "db/Conexao.h"

#include <QDateTime>

namespace talvora {

// Fills the queue of an embedded installation with `linhas` rows in one statement: row i is due when i is a
// multiple of 100, otherwise sent (89 of 100) or failed (10 of 100). Rows are scheduled over the past year in
// order of i, and due rows take the `sessoes` sessions in turn in that order; the session table gets those
// sessions.
void preencherFila(Conexao& conexao, qint64 linhas, int sessoes, const QDateTime& agora);

} // namespace talvora
