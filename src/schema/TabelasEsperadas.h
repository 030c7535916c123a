#pragma once

#include <utility>
#include <vector>

namespace talvora {

// A table the service expects to exist, with the columns it reads or writes (types in SQL Server's words;
// every table also has the identity key Ordem).
struct TabelaEsperada {
    const char* banco;
    const char* nome;
    std::vector<std::pair<const char*, const char*>> colunas;
};

// The tables an embedded installation needs besides what the upkeep creates: the queue columns the upkeep
// leaves to the installation, sessions, parameters, schedulers, actions, staging, locations, screen tables,
// and the ERP tables of M7_Real and M7_Docs that the service reads and writes.
const std::vector<TabelaEsperada>& tabelasEsperadas();

} // namespace talvora
