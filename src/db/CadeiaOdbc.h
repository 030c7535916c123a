#pragma once

#include "db/ConfigConexao.h"

#include <QString>

namespace talvora {

// The driver connection string of a SQL Server connection. Every value is braced, because a password may hold
// ';' or '}' and Qt would append PWD unbraced; the brace rules follow the driver. The server goes through as
// the operator wrote it: both drivers understand "host", "host,port" and "host\instance". Throws Erro for a
// value the driver cannot take.
QString cadeiaConexaoOdbc(const ConfigConexao& config);

// Connect options: a finite login time-out and ODBC 3 behaviour; without them a silent server hangs the open.
QString opcoesConexaoOdbc(const ConfigConexao& config);

// FreeTDS needs its own protocol version and client charset, and cannot send every text parameter.
bool usaFreeTds(const ConfigConexao& config);

} // namespace talvora
