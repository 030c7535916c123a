#pragma once

#include <QString>

namespace talvora {

// A value wrapped in delimiters, the closing one doubled inside so the value cannot end the wrapping:
// ODBC connection values {p}}w}, SQL string literals 'O''Neil', SQLite identifiers "a""b".
QString citar(const QString& valor, QChar abre, QChar fecha);

inline QString literalSqlCitado(const QString& valor) {
    return citar(valor, QLatin1Char('\''), QLatin1Char('\''));
}

} // namespace talvora
