#pragma once

#include "app/Configuracao.h"
#include "db/Conexao.h"

#include <memory>

namespace talvora {

// The open connection of a command that reads an existing installation: the embedded data folder (never
// created here: opening would leave empty files behind) or the SQL Server of the last connection.
// Throws Erro saying what is missing.
std::unique_ptr<Conexao> abrirConexaoComando(const Configuracao& config);

} // namespace talvora
