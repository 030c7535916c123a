/*
 * Tests adicionarColunaSqlite and tipoSqlite against a temporary installation. The fixture builds
 * a table with an autoincrement key, an index, a trigger that counts inserts into a second table,
 * and a view. It stores three rows and deletes the last. One test adds a column whose default is
 * the clock. It checks that the table was rebuilt with its rows, dependent objects and
 * autoincrement counter, and with no leftover work table. Another test makes the copy fail and
 * checks that nothing changed, and the last checks how SQL Server type texts translate to SQLite.
 */
#include "schema/ColunaSqlite.h"
#include "comum/Erro.h"
#include "db/DataHora.h"
#include "support/InstalacaoTemporaria.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A table with rows, an index, a trigger, a view over it and a deleted last row (AUTOINCREMENT remembers 3).
struct TabelaComLinhas : ::testing::Test {
    // SetUp's statements run in order on this connection. The trigger therefore exists before the
    // three-row insert, which brings the counter to 3.
    teste::InstalacaoTemporaria inst;
    void SetUp() override {
        for (const char* sql : {
                 "Create Table QN_Principal.Reconstruir (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Texto Text)",
                 "Create Index QN_Principal.IX_Reconstruir_Texto On Reconstruir (Texto)",
                 "Create Table QN_Principal.Reconstruir_Contagem (N Int)",
                 "Insert Into QN_Principal.Reconstruir_Contagem (N) Values (0)",
                 "Create Trigger QN_Principal.TR_Reconstruir After Insert On Reconstruir "
                 "Begin Update Reconstruir_Contagem Set N = N + 1; End",
                 "Create View QN_Principal.V_Reconstruir As Select Texto From Reconstruir",
                 "Insert Into QN_Principal.Reconstruir (Texto) Values ('um'), ('dois'), ('três')",
                 "Delete From QN_Principal.Reconstruir Where Ordem = 3",
             })
            inst.conexao.executar(QLatin1String(sql));
    }
    // Reads the first column of the first row as an int.
    int contar(const QString& sql) { return inst.valor(sql).toInt(); }
};

TEST_F(TabelaComLinhas, AClockDefaultIsAddedByRebuildingTheTable) {
    adicionarColunaSqlite(inst.conexao, QStringLiteral("QN_Principal"), QStringLiteral("Reconstruir"),
                          QStringLiteral("Data_Hora"), QStringLiteral("DateTime Default GetDate()"));

    // Both remaining rows hold NULL in the new column. The rebuild does not fill existing rows
    // with the clock default.
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From QN_Principal.Reconstruir Where Data_Hora Is Null")), 2);
    EXPECT_EQ(
        inst
            .valor(QStringLiteral(
                "Select group_concat(Texto, ',') From (Select Texto From QN_Principal.V_Reconstruir Order By Texto)"))
            .toString(),
        QStringLiteral("dois,um"));
    // The index, trigger and view are all present again under their names, and no object named
    // like the work table remains.
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From QN_Principal.sqlite_master Where name In "
                                    "('IX_Reconstruir_Texto', 'TR_Reconstruir', 'V_Reconstruir')")),
              3);
    EXPECT_EQ(
        contar(QStringLiteral("Select Count(*) From QN_Principal.sqlite_master Where name Like '%reconstrucao%'")), 0);

    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.Reconstruir (Texto) Values ('quatro')"));
    QSqlQuery q = inst.conexao.executar(
        QStringLiteral("Select Ordem, Data_Hora From QN_Principal.Reconstruir Where Texto = 'quatro'"));
    ASSERT_TRUE(q.next());
    // Ordem 3 was deleted before the rebuild. Getting 4 rather than 3 shows the autoincrement
    // counter was carried over.
    EXPECT_EQ(q.value(0).toInt(), 4) << "a key used before was given again";
    EXPECT_TRUE(lerDataHora(q.value(1)).isValid()) << q.value(1).toString().toStdString();
    // Three inserts before the rebuild plus this one give 4, so the trigger still fires.
    EXPECT_EQ(contar(QStringLiteral("Select N From QN_Principal.Reconstruir_Contagem")), 4) << "trigger lost";
    // The table has exactly one index afterwards, so the rebuild did not create a second.
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From pragma_index_list('Reconstruir', 'QN_Principal')")), 1);
}

TEST_F(TabelaComLinhas, AFailedRebuildLeavesTheTableAsItWas) {
    // Existing rows cannot hold NULL in a NOT NULL column: the copy fails half-way.
    EXPECT_THROW(adicionarColunaSqlite(inst.conexao, QStringLiteral("QN_Principal"), QStringLiteral("Reconstruir"),
                                       QStringLiteral("Data_Hora"),
                                       QStringLiteral("DateTime Default GetDate() Not Null")),
                 Erro);
    // The table keeps its two columns and two rows and its index and trigger. The work table named
    // Reconstruir_reconstrucao is not among the objects left.
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From pragma_table_info('Reconstruir', 'QN_Principal')")), 2);
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From QN_Principal.Reconstruir")), 2);
    EXPECT_EQ(contar(QStringLiteral("Select Count(*) From QN_Principal.sqlite_master Where name In "
                                    "('IX_Reconstruir_Texto', 'TR_Reconstruir', 'Reconstruir_reconstrucao')")),
              2);
    // legacy_alter_table is expected back at 0 even after the failed rebuild.
    EXPECT_EQ(contar(QStringLiteral("PRAGMA legacy_alter_table")), 0);
}

TEST(TipoSqlite, RendersSqlServerTypesSqliteAccepts) {
    struct Caso {
        const char* sqlServer;
        const char* sqlite;
    } casos[] = {
        {"Varchar(Max)", "Text"},
        {"NVARCHAR ( max )", "Text"},
        {"Varbinary(Max)", "Blob"},
        {"Varchar(30)", "Varchar(30)"},
        {"Bit Default 0", "Bit Default 0"},
        {"DateTime Default GetDate()", "DateTime Default (strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"},
        {"datetime default getdate ( )", "datetime Default (strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"},
    };
    // Max lengths become Text or Blob whatever their spacing and case, while sized types and other
    // defaults pass through. GetDate(), with or without spaces, becomes a local-time strftime with
    // milliseconds, and the leading type word keeps its case.
    for (const Caso& c : casos)
        EXPECT_EQ(tipoSqlite(QLatin1String(c.sqlServer)), QLatin1String(c.sqlite)) << c.sqlServer;
}

} // namespace
