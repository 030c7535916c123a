#pragma once

#include <QString>

namespace talvora {

// SQL Server ignores trailing blanks when it compares text, so "coluna = ''" also holds for a value of blanks
// only; SQLite compares bytes. These conditions give the embedded database the same answers. They use only
// SQLite's own trim(), so they may also stand in the WHERE of a partial index, which the stock sqlite3 shell
// must be able to read; SQLite uses such an index only for a query that repeats its condition word for word.

// NULL, empty or blanks only: "(Erro Is Null or Trim(Erro) = '')".
inline QString sqliteVazio(const QString& coluna) {
    return QStringLiteral("(%1 Is Null or Trim(%1) = '')").arg(coluna);
}

// Anything else: "Trim(Erro) <> ''" (NULL is not).
inline QString sqlitePreenchido(const QString& coluna) {
    return QStringLiteral("Trim(%1) <> ''").arg(coluna);
}

} // namespace talvora
