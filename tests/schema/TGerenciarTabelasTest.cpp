#include "support/RastreioSql.h"

#include "comum/Erro.h"
#include "schema/TGerenciar_Tabelas.h"
#include "schema/TSchemaBuilder.h"
#include "support/Apoio.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A database without any of the service's tables, as a new server meets the service.
struct BancoVazio : ::testing::Test {
    QTemporaryDir pasta;
    teste::RelogioFixo relogio;
    // Members are initialised in declaration order, so pasta and relogio exist before the
    // connection takes the folder's path and the clock's address.
    Conexao conexao{ConfigConexao::embutida(pasta.path()), &relogio};
    void SetUp() override {
        // The clock is set before the connection opens, so every stamp in a test carries this
        // time. The .250 milliseconds show whether stamps keep their fraction.
        relogio.definir(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 250)));
        conexao.abrir();
    }
    QStringList colunas(const QString& tabela) {
        // The second argument is the schema name, so only tables in QN_Principal are looked at.
        // The names come in declaration order, and a missing table gives an empty list.
        QSqlQuery q =
            conexao.executar(QStringLiteral("Select name From pragma_table_info(:t, 'QN_Principal')"), {{"t", tabela}});
        QStringList nomes;
        while (q.next())
            nomes << q.value(0).toString();
        return nomes;
    }
    QString tipo(const QString& tabela, const QString& coluna) {
        QSqlQuery q = conexao.executar(
            QStringLiteral("Select type From pragma_table_info(:t, 'QN_Principal') Where name = :c Collate NoCase"),
            {{"t", tabela}, {"c", coluna}});
        // An empty QString when no such column exists. NoCase lets "Prioridade" find a column
        // stored as "PRIORIDADE".
        return q.next() ? q.value(0).toString() : QString();
    }
    QStringList carimbos() {
        QSqlQuery q = conexao.executar(QStringLiteral(
            "Select Tabela || ' ' || Data_Hora From QN_Principal.QN_Atualizacoes_Tabelas Order By Ordem"));
        QStringList linhas;
        while (q.next())
            linhas << q.value(0).toString();
        return linhas;
    }
    // Each call runs a fresh manager on the same open connection, as a new start of the service
    // would.
    void tabelas() { TGerenciar_Tabelas(conexao).Tabelas(); }
};

// Lists are compared whole, so both the order and the exact letter case of the columns matter.
const QStringList kColunasLog = {"Ordem", "ID_Sessao", "Data_Hora", "Mensagem", "Erro"};
const QStringList kColunasFila = {"Ordem", "ID_Sessao", "Data_Solicitacao", "Data_Agendado", "Data_Enviado",
                                  "Fone_Contato", "Nome_Contato", "Fone_Loja", "Mensagem", "Resposta", "GerarPDF",
                                  "Rotina_Origem", "Ordem_Registro", "Filtro", "Prioridade", "Interpretar",
                                  "Ordem_Filial_Logado", "Rodape",
                                  // the delivery bookkeeping, each column under a stamp of its own
                                  "Envio_Iniciado", "Tentativas_Envio",
                                  // the webhook's: a received message's id, then the delivery dates
                                  "ID_Msg_Recebida", "Data_Entregue", "Data_Lida", "Lida"};
// The log has no stamp here, which is why its columns are inspected again on every start.
const QStringList kCarimbos = {"QN_Whatsapp_Fila 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Fila.Envio_Iniciado 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Fila.Tentativas_Envio 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Fila.ID_Msg_Recebida 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Fila.Entrega 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Webhook_Instancia 2026-12-14 09:30:00.250",
                               "QN_Whatsapp_Webhook_Dia 2026-12-14 09:30:00.250"};

TEST_F(BancoVazio, CreatesTheQueueTablesAndStampsOnlyTheQueue) {
    tabelas();
    EXPECT_EQ(colunas(QStringLiteral("QN_Atualizacoes_Tabelas")), QStringList({"Ordem", "Tabela", "Data_Hora"}));
    EXPECT_EQ(colunas(QStringLiteral("QN_Whatsapp_Log")), kColunasLog);
    EXPECT_EQ(colunas(QStringLiteral("QN_Whatsapp_Fila")), kColunasFila);
    EXPECT_EQ(carimbos(), kCarimbos);
    // After the upkeep the connection is left in M7_Real, not in QN_Principal, where the tables
    // live.
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("M7_Real"));
}

TEST_F(BancoVazio, SecondStartWritesNothing) {
    tabelas();
    // Moving the clock a minute on means any rewritten stamp would differ from kCarimbos.
    relogio.avancar(60000);
    // The trace starts after the first run, so only the second run's statements are recorded.
    teste::RastreioSql rastreio(conexao);
    tabelas();
    EXPECT_EQ(rastreio.escritas(), QStringList());
    EXPECT_EQ(carimbos(), kCarimbos);
    // The log has no stamp: its columns are looked at again.
    EXPECT_TRUE(rastreio.comandos.filter(QStringLiteral("'QN_Whatsapp_Log', 'QN_Principal'")).size() >= 4)
        << rastreio.comandos.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BancoVazio, AnExistingQueueIsCompletedAccordingToItsStamp) {
    // Worked counts: a queue with 3 columns that is completed ends with all 24. One that is not
    // completed gains only the 6 columns under their own stamps (Envio_Iniciado, Tentativas_Envio,
    // ID_Msg_Recebida, Data_Entregue, Data_Lida, Lida), giving 9. A stamp one second before the
    // third case's stamp still leads to completion, and the third case's own stamp does not.
    struct Caso {
        const char* carimbo; // nullptr: no stamp row
        bool completada;
        const char* carimboDepois;
    } casos[] = {
        {nullptr, true, "2026-12-14 09:30:00.250"},
        {"2024-03-05 22:10:59.000", true, "2026-12-14 09:30:00.250"},
        {"2024-03-05 22:11:00.000", false, "2024-03-05 22:11:00.000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carimbo ? c.carimbo : "no stamp");
        // Both tables are dropped each round, so no case sees the previous case's columns or
        // stamps.
        conexao.executar(QStringLiteral("Drop Table If Exists QN_Principal.QN_Whatsapp_Fila"));
        conexao.executar(QStringLiteral("Drop Table If Exists QN_Principal.QN_Atualizacoes_Tabelas"));
        conexao.executar(QStringLiteral("Create Table QN_Principal.QN_Atualizacoes_Tabelas "
                                        "(Ordem Integer Primary Key, Tabela Varchar(50), Data_Hora DateTime)"));
        conexao.executar(QStringLiteral("Create Table QN_Principal.QN_Whatsapp_Fila (Ordem Integer Primary Key, "
                                        "ID_Sessao Varchar(20), Mensagem Text)"));
        conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Mensagem) Values ('1', 'Oi')"));
        if (c.carimbo)
            conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Atualizacoes_Tabelas (Tabela, Data_Hora) "
                                            "Values ('QN_Whatsapp_Fila', :d)"),
                             {{"d", QLatin1String(c.carimbo)}});
        tabelas();
        // The delivery bookkeeping and webhook columns come under their own stamps, whatever the queue's says.
        EXPECT_EQ(colunas(QStringLiteral("QN_Whatsapp_Fila")).size(), c.completada ? 24 : 9);
        // The queue's row comes first, either kept or written by the upkeep, and is followed by
        // the other six stamps of a fresh install.
        EXPECT_EQ(carimbos(),
                  QStringList{QStringLiteral("QN_Whatsapp_Fila ") + QLatin1String(c.carimboDepois)} + kCarimbos.mid(1));
        // The row was kept; columns added to a table with rows start NULL, as on SQL Server.
        QSqlQuery q = conexao.executar(QStringLiteral("Select Mensagem From QN_Principal.QN_Whatsapp_Fila"));
        // ASSERT inside the loop ends the whole test, so later cases do not run after a lost row.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Oi"));
    }
}

TEST_F(BancoVazio, ADroppedTableIsCreatedAgainWithASecondStamp) {
    tabelas();
    // Only the table is dropped; its stamp rows stay.
    conexao.executar(QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_Fila"));
    // One second later, so the new stamp reads the fixed time plus 1000 ms and can be told apart
    // from the first.
    relogio.avancar(1000);
    tabelas();
    EXPECT_EQ(colunas(QStringLiteral("QN_Whatsapp_Fila")), kColunasFila);
    // The old stamps stay and one queue stamp is appended. The column groups are not stamped
    // again, because the new table is created with all 24 columns.
    EXPECT_EQ(carimbos(), kCarimbos + QStringList{"QN_Whatsapp_Fila 2026-12-14 09:30:01.250"});
}

TEST_F(BancoVazio, ColumnsOfAnotherTypeOrLetterCaseAreLeftAlone) {
    // The table name and two column names differ only in letter case, and both columns have types
    // other than the service's.
    conexao.executar(QStringLiteral("Create Table QN_Principal.qn_whatsapp_fila (Ordem Integer Primary Key, "
                                    "PRIORIDADE Varchar(5), mensagem Int)"));
    tabelas();
    const QStringList nomes = colunas(QStringLiteral("QN_Whatsapp_Fila"));
    // 24 = 3 existing + 21 added: PRIORIDADE and mensagem count as Prioridade and Mensagem, so
    // they are not added a second time.
    EXPECT_EQ(nomes.size(), 24);
    EXPECT_TRUE(nomes.contains(QStringLiteral("PRIORIDADE")) && nomes.contains(QStringLiteral("mensagem")));
    EXPECT_EQ(tipo(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Prioridade")).toUpper(),
              QStringLiteral("VARCHAR(5)"));
    EXPECT_EQ(tipo(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Mensagem")).toUpper(), QStringLiteral("INT"));
}

TEST_F(BancoVazio, FailuresEndTheUpkeepInQN_Principal) {
    // A view under the queue's name makes its creation fail.
    conexao.executar(QStringLiteral("Create View QN_Principal.QN_Whatsapp_Fila As Select 1 As X"));
    // The Erro from the failed creation reaches the caller.
    EXPECT_THROW(tabelas(), Erro);
    // On failure the connection stays in QN_Principal instead of moving to M7_Real.
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("QN_Principal"));
}

TEST_F(BancoVazio, StampsOfOtherCodesChangeNothing) {
    tabelas();
    TSchemaBuilder schema(conexao);
    // Tabelas leaves M7_Real current (see the first test), so QN_Principal is selected again
    // before calling UpdateTable directly.
    conexao.usarBanco(QStringLiteral("QN_Principal"));
    relogio.avancar(5000);
    // Codes 0, 3 and -1 leave every stamp as it was.
    for (const int codigo : {0, 3, -1})
        schema.UpdateTable(codigo, QStringLiteral("QN_Whatsapp_Fila"));
    EXPECT_EQ(carimbos(), kCarimbos);
    // Code 1 with a lower-case name rewrites the existing queue stamp in place: it stays first and
    // reads the fixed time plus 5 s, where re-creation appended a new row instead.
    schema.UpdateTable(1, QStringLiteral("qn_whatsapp_fila"));
    EXPECT_EQ(carimbos(), QStringList{"QN_Whatsapp_Fila 2026-12-14 09:30:05.250"} + kCarimbos.mid(1));
}

} // namespace
