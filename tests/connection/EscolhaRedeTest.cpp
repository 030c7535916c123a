#include "connection/EscolhaRede.h"
#include "comum/Erro.h"
#include "connection/UltimaConexao.h"
#include "support/Apoio.h"
#include "support/ServidorTdsFalso.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct EscolhaRedeTest : ::testing::Test {
    QTemporaryDir pasta;
    OpcoesEscolhaRede opcoes{pasta.filePath(QStringLiteral("ArqID7.txt")),
                             3,
                             {},
                             pasta.filePath(QStringLiteral("Conexao.ini")),
                             pasta.filePath(QStringLiteral("chave"))};

    void lista(const QString& texto) { teste::gravarArquivo(pasta, QStringLiteral("ArqID7.txt"), texto.toUtf8()); }
    static QString rede(const QString& servidor, const QString& usuario, const QString& senha) {
        return QStringLiteral("<Servidor>%1</Servidor><Usuario>%2</Usuario><Senha>%3</Senha>"
                              "<Descricao>Loja</Descricao>\n</CONEXAO>\n")
            .arg(servidor, usuario, senha);
    }
};

} // namespace

TEST_F(EscolhaRedeTest, ConnectsThroughTheAliasWithTheUnscrambledPasswordAndWritesTheLastConnection) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende);
    opcoes.aliases = {{QStringLiteral("LOJA"), QStringLiteral("DBMSSOCN,127.0.0.1,%1").arg(servidor.porta())}};
    lista(rede(QStringLiteral("LOJA"), QStringLiteral("talvora"),
               EmbaralhadorSenha(3).Encript_Senha(QStringLiteral("s;e}nha"))));
    Conexao conexao(servidor.config());
    EscolhaRede escolha(conexao, opcoes);
    escolha.carregar();
    ASSERT_EQ(escolha.redes().size(), 1);

    EXPECT_EQ(escolha.conectar(0), QString());
    EXPECT_TRUE(conexao.conectado());
    const auto login = servidor.login();
    EXPECT_EQ(login.usuario, QStringLiteral("talvora"));
    EXPECT_EQ(login.senha, QStringLiteral("s;e}nha"));
    EXPECT_EQ(login.banco, QStringLiteral("M7_Real")); // the default database stays
    const auto ultima = UltimaConexao::ler(opcoes.arquivoUltimaConexao, ProtecaoDados(opcoes.arquivoChave));
    ASSERT_TRUE(ultima);
    EXPECT_EQ(ultima->servidor, QStringLiteral("127.0.0.1,%1").arg(servidor.porta()));
    EXPECT_EQ(ultima->usuario, QStringLiteral("talvora"));
    EXPECT_EQ(ultima->senha, QStringLiteral("s;e}nha"));
}

TEST_F(EscolhaRedeTest, RefusedLoginAndUnusableEntriesWriteNothing) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::DesligaNoLogin);
    const QString endereco = QStringLiteral("127.0.0.1,%1").arg(servidor.porta());
    opcoes.deslocamentoSenha.reset();
    lista(rede(endereco, QStringLiteral("sa"), QStringLiteral("x")) +
          rede(endereco, QStringLiteral("sa"), EmbaralhadorSenha(3).Encript_Senha(QStringLiteral("y"))));
    Conexao conexao(servidor.config());
    EscolhaRede escolha(conexao, opcoes);
    escolha.carregar();
    ASSERT_EQ(escolha.redes().size(), 2);

    EXPECT_THROW(escolha.conectar(0), Erro);
    try {
        escolha.conectar(1);
        ADD_FAILURE() << "a scrambled password was used without its shift";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("DeslocamentoSenha"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(escolha.conectar(5), QString()); // no such row: nothing happens
    EXPECT_FALSE(conexao.conectado());
    EXPECT_FALSE(QFile::exists(opcoes.arquivoUltimaConexao));
}

TEST_F(EscolhaRedeTest, ALastConnectionFileThatCannotBeWrittenLeavesTheConnectionOpenAndSaysWhy) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende);
    // Its folder is a file: nothing can be written there.
    teste::gravarArquivo(pasta, QStringLiteral("ocupado"), "x");
    opcoes.arquivoUltimaConexao = pasta.filePath(QStringLiteral("ocupado/Conexao.ini"));
    lista(rede(QStringLiteral("127.0.0.1,%1").arg(servidor.porta()), QStringLiteral("sa"), QStringLiteral("x")));
    Conexao conexao(servidor.config());
    EscolhaRede escolha(conexao, opcoes);
    escolha.carregar();
    const QString aviso = escolha.conectar(0);
    EXPECT_TRUE(conexao.conectado());
    EXPECT_TRUE(aviso.contains(QStringLiteral("ocupado"))) << aviso.toStdString();
}
