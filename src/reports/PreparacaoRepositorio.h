#pragma once

#include "db/Conexao.h"

namespace talvora {

// What Ctrl+R does before the explorer opens: the shared connection open, QN_Principal its current database
// for the rest of the run, the repository created or brought up to date, the designer's tables opened.
// Throws Erro on the first failure.
void prepararRepositorioRelatorios(Conexao& conexao);

} // namespace talvora
