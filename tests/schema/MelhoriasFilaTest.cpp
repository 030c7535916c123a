#include "support/RastreioSql.h"

#include "db/FuncoesSqlite.h"
#include "schema/CondicoesFila.h"
#include "schema/TGerenciar_Tabelas.h"
#include "support/InstalacaoTemporaria.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace talvora;

namespace {

// The queue's two selections, with the conditions as the dispatcher and the interpreter write them.
const QByteArray kDevidas =
    ("Select Ordem From QN_Principal.QN_Whatsapp_Fila  WHERE 1 = 1 and Data_Agendado < GetDate()  and " +
     kAbertaSqlite + " and Prioridade >= 0  Order by Prioridade Asc, Data_Agendado Asc")
        .toUtf8();
const QByteArray kAguardandoSql =
    ("Select Ordem From QN_Principal.QN_Whatsapp_Fila Where " + kAguardandoValidacao +
     " Order By Prioridade, Data_Solicitacao")
        .toUtf8();
const char* const kAguardando = kAguardandoSql.constData();

QStringList ordens(Conexao& conexao, const char* sql) {
    QSqlQuery q = conexao.executar(QLatin1String(sql));
    QStringList lista;
    while (q.next())
        lista << q.value(0).toString();
    return lista;
}

// Runs a selection on the raw handle, reads its first row (or, with `linhas` 0, finds it has none), and tells how
// many virtual-machine steps that took: a count of the work done that does not depend on the machine's speed.
int passosAtePrimeiraLinha(Conexao& conexao, const char* sql, int linhas = 1) {
    sqlite3_stmt* comando = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(handleSqlite(conexao.banco()), sql, -1, &comando, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(comando), linhas > 0 ? SQLITE_ROW : SQLITE_DONE);
    const int passos = sqlite3_stmt_status(comando, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(comando);
    return passos;
}

TEST(IndicesFila, SelectionsKeepTheirResultsWithThePartialIndexes) {
    teste::InstalacaoTemporaria inst;
    inst.relogio.definir(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    // Ordem: 1 due, 2 sent, 3 "sent" as empty text (still due), 4 failed, 5 empty error (due), 6 negative
    // priority, 7 due exactly now (not yet), 8 priority 0 (first), 9 received and waiting, 10 received base64,
    // 11 received already scheduled, 12 disregarded.
    for (const char* valores : {
             "(1, '2026-12-14 11:00:00.000', Null, Null, 1, 0, Null)",
             "(2, '2026-12-14 10:00:00.000', '2026-12-14 10:00:05.000', Null, 1, 0, Null)",
             "(3, '2026-12-14 10:30:00.000', '', Null, 1, 0, Null)",
             "(4, '2026-12-14 09:00:00.000', Null, 'Erro ', 1, 0, Null)",
             "(5, '2026-12-14 11:30:00.000', Null, '', 1, 0, Null)",
             "(6, '2026-12-14 08:00:00.000', Null, Null, -1, 0, Null)",
             "(7, '2026-12-14 12:00:00.000', Null, Null, 1, 0, Null)",
             "(8, '2026-12-14 11:59:00.000', Null, Null, 0, 0, Null)",
             "(9, Null, Null, Null, 1, 1, Null)",
             "(10, Null, Null, Null, 0, 1, 'base64')",
             "(11, '2026-12-14 07:00:00.000', Null, Null, 2, 1, Null)",
             "(12, Null, Null, Null, 1, 1, '-1')",
         })
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (Ordem, Data_Agendado, "
                                             "Data_Enviado, Erro, Prioridade, Interpretar, Rotina_Origem) Values ") +
                              QLatin1String(valores));
    EXPECT_EQ(ordens(inst.conexao, kDevidas.constData()), QStringList({"8", "3", "1", "5", "11"}));
    EXPECT_EQ(ordens(inst.conexao, kAguardando), QStringList({"10", "9"}));
}

TEST(IndicesFila, TheFirstDueRowIsFoundWithoutReadingTheQueue) {
    teste::InstalacaoTemporaria inst;
    // 200 000 rows: almost all sent, some failed, some due later; the due rows are the last ones.
    inst.conexao.executar(QStringLiteral(
        "With Recursive N(I) As (Select 1 Union All Select I + 1 From N Where I < 200000) "
        "Insert Into QN_Principal.QN_Whatsapp_Fila (Data_Agendado, Data_Enviado, Erro, Prioridade, Interpretar, "
        "Data_Solicitacao) Select "
        "Case When I % 50 = 1 Then '2027-01-01 00:00:00.000' Else '2026-12-01 00:00:00.000' End, "
        "Case When I > 199990 Or I % 100 = 0 Or I % 50 = 1 Then Null Else '2026-12-01 00:00:05.000' End, "
        "Case When I % 100 = 0 Then 'Erro ' End, 1, 0, '2026-12-01 00:00:00.000' From N"));
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (Data_Agendado, Interpretar) "
                                         "Values (Null, 1)"));
    EXPECT_LT(passosAtePrimeiraLinha(inst.conexao, kDevidas.constData()), 1000)
        << "the due rows are read through the sent ones";
    EXPECT_LT(passosAtePrimeiraLinha(inst.conexao, kAguardando), 1000);
    // A due time another program wrote in another form is found without reading the queue either, and every tick
    // that finds none reads none of the open rows.
    const QByteArray irregulares = ("Select Ordem, Data_Agendado From QN_Principal.QN_Whatsapp_Fila Where " +
                                    kAbertaSqlite + " and " + kDataIrregularSqlite + " Order By Ordem Limit 100")
                                       .toUtf8();
    EXPECT_LT(passosAtePrimeiraLinha(inst.conexao, irregulares.constData(), 0), 1000);
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (Data_Agendado, Interpretar) "
                                         "Values ('2026-12-14T10:00', 0)"));
    EXPECT_LT(passosAtePrimeiraLinha(inst.conexao, irregulares.constData()), 1000);
}

// Most messages customers send are no command: disregarded, they stay received rows for good. An installation
// whose validation index still holds them is given the form without them, and the next waiting row is found
// without reading past them.
TEST(IndicesFila, TheNextReceivedRowIsFoundWithoutReadingTheDisregardedOnes) {
    teste::InstalacaoTemporaria inst;
    inst.conexao.executar(QStringLiteral("Drop Index QN_Principal.IX_QN_Whatsapp_Fila_Validar"));
    inst.conexao.executar(QStringLiteral("Create Index QN_Principal.IX_QN_Whatsapp_Fila_Validar On QN_Whatsapp_Fila "
                                         "(Prioridade, Data_Solicitacao) Where Interpretar = 1 and Data_Agendado Is "
                                         "Null and Data_Enviado Is Null"));
    inst.conexao.executar(QStringLiteral("Delete From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = "
                                         "'QN_Whatsapp_Fila.IndiceValidar'"));
    inst.conexao.executar(QStringLiteral(
        "With Recursive N(I) As (Select 1 Union All Select I + 1 From N Where I < 20000) "
        "Insert Into QN_Principal.QN_Whatsapp_Fila (Data_Solicitacao, Data_Agendado, Prioridade, Interpretar, "
        "Rotina_Origem, Mensagem) Select '2026-12-01 00:00:00.000', Null, 1, 1, '-1', 'oi' From N"));
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (Data_Solicitacao, Data_Agendado, "
                                         "Prioridade, Interpretar, Mensagem) Values ('2026-12-14 10:00:00.000', Null, "
                                         "1, 1, 'foto#1')"));
    EXPECT_GT(passosAtePrimeiraLinha(inst.conexao, kAguardando), 20000) << "the old form reads past every one";

    TGerenciar_Tabelas(inst.conexao).Tabelas();
    EXPECT_LT(passosAtePrimeiraLinha(inst.conexao, kAguardando), 1000);
    EXPECT_EQ(ordens(inst.conexao, kAguardando), QStringList({QStringLiteral("20001")}));
}

TEST(IndicesFila, WaitForTheInstallationsErrorColumnThenAreMadeOnce) {
    QTemporaryDir pasta;
    teste::RelogioFixo relogio;
    Conexao conexao(ConfigConexao::embutida(pasta.path()), &relogio);
    conexao.abrir();
    const auto indices = [&] {
        QSqlQuery q = conexao.executar(
            QStringLiteral("Select group_concat(name, ',') From (Select name From QN_Principal.sqlite_master Where "
                           "type = 'index' And name Like 'IX_%' Order By name)"));
        return q.next() ? q.value(0).toString() : QString();
    };
    const auto carimbo = [&] {
        QSqlQuery q = conexao.executar(QStringLiteral(
            "Select Count(*) From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = 'QN_Whatsapp_Fila.Indices'"));
        return q.next() ? q.value(0).toInt() : -1;
    };

    TGerenciar_Tabelas(conexao).Tabelas();
    // The delivery dates' indexes wait for nothing.
    EXPECT_EQ(indices(), QStringLiteral("IX_QN_Whatsapp_Fila_Entregue,IX_QN_Whatsapp_Fila_Lida"));
    EXPECT_EQ(carimbo(), 0);

    conexao.executar(QStringLiteral("Alter Table QN_Principal.QN_Whatsapp_Fila Add Column Erro Text"));
    TGerenciar_Tabelas(conexao).Tabelas();
    // With the summary's and the error list's own indexes, made in the same pass.
    EXPECT_EQ(indices(), QStringLiteral("IX_QN_Whatsapp_Fila_Abertas,IX_QN_Whatsapp_Fila_Contagem,"
                                        "IX_QN_Whatsapp_Fila_DataIrregular,IX_QN_Whatsapp_Fila_Entregue,"
                                        "IX_QN_Whatsapp_Fila_Enviado,IX_QN_Whatsapp_Fila_Falhas,"
                                        "IX_QN_Whatsapp_Fila_Lida,IX_QN_Whatsapp_Fila_ListaErros,"
                                        "IX_QN_Whatsapp_Fila_Pendentes,"
                                        "IX_QN_Whatsapp_Fila_Validar,IX_QN_Whatsapp_Log_Data_Hora"));
    EXPECT_EQ(carimbo(), 1);

    teste::RastreioSql rastreio(conexao);
    TGerenciar_Tabelas(conexao).Tabelas();
    EXPECT_EQ(rastreio.escritas(), QStringList());
}

TEST(ErroLog, TheLogKeepsTheWholeErrorText) {
    teste::InstalacaoTemporaria inst;
    const QString erro = QStringLiteral("Erro na função: 'RemoverDaFila_Erro'") + QString(400, QLatin1Char('x'));
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (ID_Sessao, Mensagem, Erro) "
                                         "Values (:pID_Sessao, :pMensagem, :pErro)"),
                          {{"pID_Sessao", QString()}, {"pMensagem", QString()}, {"pErro", erro}});
    EXPECT_EQ(inst.valor(QStringLiteral("Select Erro From QN_Principal.QN_Whatsapp_Log")).toString(), erro);
}

} // namespace
