#pragma once

#include "platform/ProtecaoDados.h"

#include <QString>
#include <optional>

namespace talvora {

// The file of the last connection: section "Ultima_Conexao" with "Servidor", "Username" and "Password"
// (protected for the user and written as Base64).
struct UltimaConexao {
    QString servidor;
    QString usuario;
    QString senha;

    // nullopt when the file does not exist. A missing key reads as empty; a password that cannot be
    // unprotected is one written in plain and is used unchanged. Throws Erro when the file cannot be read.
    static std::optional<UltimaConexao> ler(const QString& caminho, const ProtecaoDados& protecao);
    // Writes the three keys, the password protected. Throws Erro on failure.
    void gravar(const QString& caminho, const ProtecaoDados& protecao) const;
};

} // namespace talvora
