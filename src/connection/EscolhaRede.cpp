/*
 * Loads the network list and connects the shared connection to a chosen row. carregar reads the
 * list, passing a scrambler only when a shift is configured. conectar refuses a row whose password
 * is still scrambled. Otherwise it points the connection at the row's server, or the alias found
 * for it, opens the connection, then saves server, user and password as the last connection.
 */
#include "connection/EscolhaRede.h"

#include "comum/Erro.h"
#include "connection/TGetAliasSQL.h"
#include "connection/UltimaConexao.h"

#include <QDir>
#include <QFileInfo>

namespace talvora {

void EscolhaRede::carregar() {
    // The list is cleared first, so it stays empty when ListaRedes::ler throws.
    redes_.clear();
    std::optional<EmbaralhadorSenha> embaralhador;
    // With no shift configured no scrambler is passed, and conectar refuses rows marked
    // senhaEmbaralhada.
    if (opcoes_.deslocamentoSenha)
        embaralhador.emplace(*opcoes_.deslocamentoSenha);
    redes_ = ListaRedes::ler(opcoes_.arquivoRedes, embaralhador);
}

QString EscolhaRede::explicacaoListaVazia() const {
    if (!redes_.isEmpty())
        return {};
    const QString arquivo = opcoes_.arquivoRedes;
    const QString situacao =
        QFileInfo::exists(arquivo)
            ? QStringLiteral("A lista de redes %1 não tem nenhuma rede completa.")
                  .arg(QDir::toNativeSeparators(arquivo))
            : QStringLiteral("A lista de redes %1 não existe.").arg(QDir::toNativeSeparators(arquivo));
    return situacao +
           QStringLiteral(" Ela costuma vir com a instalação do ERP; outro arquivo pode ser indicado em [Banco] "
                          "ArquivoRedes no arquivo de configuração. Cada rede é um bloco em UTF-8:\n"
                          "<CONEXAO>\n<Descricao>Loja Centro</Descricao>\n<Servidor>SERVIDOR\\SQLEXPRESS</Servidor>\n"
                          "<Usuario>usuario</Usuario>\n<Senha>senha</Senha>\n</CONEXAO>");
}

QString EscolhaRede::conectar(int linha) {
    // A row out of range does nothing and reports no error.
    if (linha < 0 || linha >= redes_.size())
        return {};
    const Rede& rede = redes_[linha];
    if (rede.senhaEmbaralhada)
        throw Erro(QStringLiteral("a senha da rede \"%1\" está embaralhada e o deslocamento das senhas não está "
                                  "configurado ([Banco] DeslocamentoSenha)")
                       .arg(rede.Descricao));
    // Starting from the current configuration keeps its other settings, such as the default
    // database; only server, user and password change.
    ConfigConexao cc = conexao_.config();
    cc.servidor = rede.Servidor;
    const QString alias = TGetAliasSQL::GetConnectionString(rede.Servidor, opcoes_.aliases);
    // An empty alias result leaves the server exactly as the list gives it.
    if (!alias.isEmpty())
        cc.servidor = alias;
    cc.usuario = rede.Usuario;
    cc.senha = rede.Senha;
    conexao_.setConfig(cc);
    // abrir runs before the save, so only a connection that opened is recorded; when it throws,
    // nothing is written.
    conexao_.abrir();
    try {
        // The saved server is the alias value when one was found, not the text in the list.
        UltimaConexao{cc.servidor, cc.usuario, cc.senha}.gravar(opcoes_.arquivoUltimaConexao,
                                                                ProtecaoDados(opcoes_.arquivoChave));
    } catch (const Erro& e) {
        // A failed save does not close the open connection, and its message goes back to the
        // caller.
        return e.mensagem();
    }
    return {};
}

} // namespace talvora
