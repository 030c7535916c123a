#include "comum/Erro.h"
#include "db/Conexao.h"
#include "support/ServidorTdsFalso.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

QStringList avisosQt;
void anotarAviso(QtMsgType, const QMessageLogContext&, const QString& texto) {
    avisosQt << texto;
}

// No SQL Server here: the real ODBC driver (FreeTDS through Qt) logs in to a loopback peer that records the
// login, which shows what our connection string and options make of the server form, the password and the
// protocol version.
TEST(ConexaoSqlServer, FreeTdsLogsInWithWhatTheSettingsSay) {
    teste::ServidorTdsFalso servidor;
    ConfigConexao config;
    config.backend = Backend::SqlServer;
    config.servidor = QStringLiteral("127.0.0.1,%1").arg(servidor.porta());
    config.usuario = QStringLiteral("sa");
    config.senha = QStringLiteral("p;a}ss{w=1 ");
    config.timeoutLoginSegundos = 5;
    Conexao conexao(config);

    avisosQt.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(&anotarAviso);
    EXPECT_THROW(conexao.abrir(), Erro) << "the peer hangs up after the login";
    qInstallMessageHandler(anterior);

    const teste::ServidorTdsFalso::Login login = servidor.login();
    ASSERT_TRUE(login.recebido) << "FreeTDS did not reach the server given as host,port";
    EXPECT_EQ(login.versaoTds, 0x74000004u) << "TDS 7.4";
    EXPECT_EQ(login.usuario, QStringLiteral("sa"));
    EXPECT_EQ(login.senha, config.senha);
    EXPECT_EQ(login.banco, QStringLiteral("M7_Real"));
    EXPECT_EQ(avisosQt.filter(QStringLiteral("Unknown connection attribute")), QStringList());
    EXPECT_FALSE(conexao.conectado());
}

} // namespace

namespace {

TEST(ConexaoSqlServer, ANamedInstanceIsFoundThroughTheServerBrowser) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::DesligaNoLogin, QStringLiteral("LOJA"));
    ASSERT_NE(servidor.porta(), 0) << "UDP port 1434 on loopback is taken";
    ConfigConexao config;
    config.backend = Backend::SqlServer;
    config.servidor = QStringLiteral("127.0.0.1\\LOJA");
    config.usuario = QStringLiteral("sa");
    config.timeoutLoginSegundos = 5;
    Conexao conexao(config);
    EXPECT_THROW(conexao.abrir(), Erro);
    const teste::ServidorTdsFalso::Login login = servidor.login();
    EXPECT_EQ(login.instanciaProcurada, QStringLiteral("LOJA"));
    EXPECT_TRUE(login.recebido) << "FreeTDS did not reach the instance's port";
}

TEST(ConexaoSqlServer, AValueFreeTdsWouldCutIsRefusedBeforeConnecting) {
    ConfigConexao config;
    config.backend = Backend::SqlServer;
    config.servidor = QStringLiteral("127.0.0.1,1");
    config.senha = QStringLiteral("abc};def");
    Conexao conexao(config);
    try {
        conexao.abrir();
        FAIL() << "opened";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("\"};\""))) << e.what();
    }
}

} // namespace

namespace {

TEST(ConexaoSqlServer, ASilentServerFailsTheOpenWithinTheLoginTimeOut) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Silencioso);
    ConfigConexao config;
    config.backend = Backend::SqlServer;
    config.servidor = QStringLiteral("127.0.0.1,%1").arg(servidor.porta());
    config.timeoutLoginSegundos = 2;
    Conexao conexao(config);
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_THROW(conexao.abrir(), Erro);
    EXPECT_LT(relogio.elapsed(), 6000);
}

} // namespace

namespace {

// A prepared statement reaches SQL Server as a procedure call (sp_prepexec), and a database switch made inside
// it ends with the call: "Use" has to arrive as a batch of its own for the switch to last.
TEST(ConexaoSqlServer, UseReachesTheServerAsABatchOfItsOwn) {
    teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende);
    Conexao conexao(servidor.config());
    ASSERT_NO_THROW(conexao.abrir());
    conexao.usarBanco(QStringLiteral("QN_Principal"));
    conexao.executar(QStringLiteral("Select Ordem From QN_Whatsapp_Fila Where Ordem = :pOrdem"),
                     {{QStringLiteral("pOrdem"), 7}});
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("QN_Principal"));

    QList<teste::PedidoTds> pedidos = servidor.pedidos();
    pedidos.removeIf([](const teste::PedidoTds& p) { return !p.texto.contains(QLatin1String("QN_")); });
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(pedidos[0].lote);
    EXPECT_EQ(pedidos[0].texto, QStringLiteral("Use QN_Principal"));
    // What any other statement turns into, which the switch would not outlive.
    EXPECT_FALSE(pedidos[1].lote);
    EXPECT_EQ(pedidos[1].valores, QStringList{QStringLiteral("7")});
}

} // namespace
