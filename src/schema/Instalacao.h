#pragma once

#include "db/Conexao.h"

namespace talvora {

// Makes the embedded data folder of the connection a complete installation: the queue tables through the
// upkeep, then every table the service expects to exist, then the queue's indexes. Creates the folder and
// opens the connection when it is not open. Only creates what is missing: run again, it changes nothing
// and keeps every row. All or nothing; throws Erro on failure or when the connection is not embedded.
void instalarEmbutido(Conexao& conexao);

} // namespace talvora
