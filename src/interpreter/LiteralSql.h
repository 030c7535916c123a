#pragma once

#include <QString>

namespace talvora {

// A value from outside written into an SQL fragment of the calling code: an SQL string literal with its
// single quotes doubled, so the value can never end the literal ("O'Neil" -> 'O''Neil').
QString literalSql(const QString& valor);

} // namespace talvora
