#include "comum/Erro.h"
#include "db/Conexao.h"
#include "db/ConsultaSomenteLeitura.h"
#include "support/ServidorTdsFalso.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// On SQL Server a report query runs inside a transaction that is rolled back whatever happens: what the fake
// server receives from the real ODBC driver shows the transaction around the query and its end.
TEST(ConsultaSomenteLeituraSqlServer, TheQueryRunsInATransactionThatIsAlwaysRolledBack) {
    const struct {
        const char* caso;
        QString consulta;
        QString erro; // empty: the query reads its row
    } casos[] = {
        {"a select", QStringLiteral("Select Total From Relatorio_Leitura Where Loja = :Parameter1"), QString()},
        {"a delete", QStringLiteral("Delete From QN_Principal..QN_Whatsapp_Fila Where Ordem = :Parameter1"),
         QStringLiteral("a consulta só pode ler dados: o comando não devolve linhas")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende, {},
                                         {{QStringLiteral("Relatorio_Leitura"), 7}});
        Conexao conexao(servidor.config());
        ASSERT_NO_THROW(conexao.abrir());
        try {
            ConsultaSomenteLeitura leitura(conexao, c.consulta, {{QStringLiteral("Parameter1"), QStringLiteral("3")}});
            EXPECT_TRUE(c.erro.isEmpty()) << "not refused";
            ASSERT_TRUE(leitura.consulta().next());
            EXPECT_EQ(leitura.consulta().value(0).toInt(), 7);
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), c.erro);
        }
        QList<teste::PedidoTds> pedidos = servidor.pedidos();
        pedidos.removeIf([](const teste::PedidoTds& p) { return p.texto.isEmpty(); });
        ASSERT_GE(pedidos.size(), 3);
        EXPECT_EQ(pedidos[0].texto, QStringLiteral("TM_BEGIN_XACT"));
        // Row counts of anything before the select would hide its rows.
        EXPECT_EQ(pedidos[1].texto,
                  QStringLiteral("Set NoCount On;\n") +
                      QString(c.consulta).replace(QStringLiteral(":Parameter1"), QStringLiteral("@P1")));
        EXPECT_EQ(pedidos[1].valores, QStringList{QStringLiteral("3")});
        EXPECT_EQ(pedidos[2].texto, QStringLiteral("TM_ROLLBACK_XACT"));
    }
}

} // namespace
