#pragma once

#include "db/Conexao.h"

#include <QStringList>

namespace talvora {

// Makes the embedded data folder of the connection a complete installation: the queue tables through the
// upkeep, then every table the service expects to exist, then the queue's indexes. Creates the folder and
// opens the connection when it is not open. Only creates what is missing: run again, it changes nothing
// and keeps every row. All or nothing; throws Erro on failure or when the connection is not embedded.
void instalarEmbutido(Conexao& conexao);

// The tables an embedded installation needs that its open files lack ("M7_Real.Movimento"), empty when it
// is complete. Only for the embedded backend: on SQL Server the tables are the ERP's.
QStringList tabelasAusentesEmbutido(Conexao& conexao);

} // namespace talvora
