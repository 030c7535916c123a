/*
 * Opens the connection a command works on: for the embedded backend it first checks that the main
 * data file exists, and otherwise it takes the server and credentials from the last-connection
 * file before opening.
 */
#include "daemon/ConexaoComando.h"

#include "comum/Erro.h"
#include "connection/UltimaConexao.h"
#include "platform/ProtecaoDados.h"

#include <QDir>

namespace talvora {

std::unique_ptr<Conexao> abrirConexaoComando(const Configuracao& config) {
    ConfigConexao cc = config.configConexao();
    if (cc.backend == Backend::Embutido) {
        if (!QDir(cc.pastaDados).exists(QStringLiteral("QN_Principal.db")))
            throw Erro(
                QStringLiteral("Instalação embutida não encontrada em %1 (crie-a com install)").arg(cc.pastaDados));
    } else {
        const std::optional<UltimaConexao> ultima =
            UltimaConexao::ler(config.arquivoUltimaConexao, ProtecaoDados(config.arquivoChave));
        if (!ultima)
            throw Erro(QStringLiteral("Arquivo da última conexão não encontrado: ") + config.arquivoUltimaConexao);
        // Only the server and the credentials come from that file; the driver, default database
        // and time-outs stay those of the settings.
        cc.servidor = ultima->servidor;
        cc.usuario = ultima->usuario;
        cc.senha = ultima->senha;
    }
    auto conexao = std::make_unique<Conexao>(cc);
    conexao->abrir();
    return conexao;
}

} // namespace talvora
