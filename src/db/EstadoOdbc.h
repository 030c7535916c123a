#pragma once

#include <QSqlDatabase>

namespace talvora {

// Whether the ODBC driver itself knows the connection is dead (SQL_ATTR_CONNECTION_DEAD). False when the
// driver cannot tell; a ping then decides.
bool odbcMorta(const QSqlDatabase& db);

} // namespace talvora
