#pragma once

#include "db/Conexao.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace talvora {

// Fills the queue of an embedded installation with `linhas` rows in one statement: row i is due when i is a
// multiple of 100, otherwise sent (89 of 100) or failed (10 of 100). Rows are scheduled over the past year in
// order of i, and due rows take the `sessoes` sessions in turn in that order; the session table gets those
// sessions.
void preencherFila(Conexao& conexao, qint64 linhas, int sessoes, const QDateTime& agora);

// The level of a "--sync" option (completa, normal); none, with the reason on standard error, for another value.
std::optional<Sincronizacao> lerSincronizacao(const QString& nivel);

// The queue sizes of a "--sizes" option ("10000,100000,1000000"); empty, with the reason on standard error,
// when there is none or one is not a number of at least 100 rows.
std::vector<qint64> lerTamanhos(const QString& lista);

} // namespace talvora
