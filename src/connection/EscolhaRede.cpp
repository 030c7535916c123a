#include "connection/EscolhaRede.h"

#include "comum/Erro.h"
#include "connection/TGetAliasSQL.h"
#include "connection/UltimaConexao.h"

namespace talvora {

void EscolhaRede::carregar() {
    redes_.clear();
    std::optional<EmbaralhadorSenha> embaralhador;
    if (opcoes_.deslocamentoSenha)
        embaralhador.emplace(*opcoes_.deslocamentoSenha);
    redes_ = ListaRedes::ler(opcoes_.arquivoRedes, embaralhador);
}

QString EscolhaRede::conectar(int linha) {
    if (linha < 0 || linha >= redes_.size())
        return {};
    const Rede& rede = redes_[linha];
    if (rede.senhaEmbaralhada)
        throw Erro(QStringLiteral("a senha da rede \"%1\" está embaralhada e o deslocamento das senhas não está "
                                  "configurado ([Banco] DeslocamentoSenha)")
                       .arg(rede.Descricao));
    ConfigConexao cc = conexao_.config();
    cc.servidor = rede.Servidor;
    const QString alias = TGetAliasSQL::GetConnectionString(rede.Servidor, opcoes_.aliases);
    if (!alias.isEmpty())
        cc.servidor = alias;
    cc.usuario = rede.Usuario;
    cc.senha = rede.Senha;
    conexao_.setConfig(cc);
    conexao_.abrir();
    try {
        UltimaConexao{cc.servidor, cc.usuario, cc.senha}.gravar(opcoes_.arquivoUltimaConexao,
                                                                ProtecaoDados(opcoes_.arquivoChave));
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return {};
}

} // namespace talvora
