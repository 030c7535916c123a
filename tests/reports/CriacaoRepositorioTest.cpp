/*
 * Tests the creation of the rb_ report repository tables in QN_Principal. The helpers list rb_
 * objects from sqlite_master and read the rb_field row of QN_Atualizacoes_Tabelas, whose time
 * stamp decides whether the creation script runs. The cases are: a first run creates everything
 * and one stamp, and a repeat does nothing; an old or missing stamp reruns the script, which fails
 * on existing tables but stamps first, so the next call passes; keys refuse duplicates and
 * identities aren't reused; the SQL Server script and the SQLite rendering declare the same
 * schema; and prepararRepositorioRelatorios switches database and names a table it can't open.
 */
#include "comum/Erro.h"
#include "reports/PreparacaoRepositorio.h"
#include "reports/TGerenciadorTabelaRB.h"
#include "support/InstalacaoTemporaria.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The list is in alphabetical order, to match the Order By name in objetos().
const QStringList kTabelas{"rb_field", "rb_folder", "rb_item", "rb_join", "rb_table"};

// The '!' escape makes the underscore literal, since Like otherwise treats it as any single
// character. Excluding sqlite_ names leaves out SQLite's internal objects, such as automatic
// indexes for constraints.
QStringList objetos(teste::InstalacaoTemporaria& inst, const char* tipo) {
    QSqlQuery q = inst.conexao.executar(
        QStringLiteral("Select name From QN_Principal.sqlite_master Where type = :t And tbl_name Like 'rb!_%' "
                       "Escape '!' And name Not Like 'sqlite!_%' Escape '!' Order By name"),
        {{"t", QLatin1String(tipo)}});
    QStringList nomes;
    while (q.next())
        nomes << q.value(0).toString();
    return nomes;
}

// The rb_field row is the one stamp the tests read for the repository; it holds the installation
// clock at the time the script last ran.
QVariant carimbo(teste::InstalacaoTemporaria& inst) {
    return inst.valor(
        QStringLiteral("Select Data_Hora From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = 'rb_field'"));
}
int carimbos(teste::InstalacaoTemporaria& inst) {
    return inst
        .valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = 'rb_field'"))
        .toInt();
}

// The current database is switched first, since the repository is created in QN_Principal.
void criar(teste::InstalacaoTemporaria& inst) {
    inst.conexao.usarBanco(QStringLiteral("QN_Principal"));
    TGerenciadorTabelaRB(inst.conexao).CriarTabelaReportBuild();
}

TEST(CriacaoRepositorio, FirstRunCreatesTablesIndexesAndOneStampSecondRunNothing) {
    teste::InstalacaoTemporaria inst;
    criar(inst);
    EXPECT_EQ(objetos(inst, "table"), kTabelas);
    EXPECT_EQ(objetos(inst, "index"),
              QStringList({"folder_idx", "folder_item_name_idx", "item_id_idx", "parent_idx", "rb_table1_table2_idx",
                           "rb_table_field_alias_idx", "rb_table_field_name_idx", "table_name_idx"}));
    EXPECT_EQ(carimbos(inst), 1);
    // The stamp is the test clock's initial time, so it records the first run.
    EXPECT_EQ(carimbo(inst).toString(), QStringLiteral("2026-12-14 12:00:00.000"));
    EXPECT_TRUE(inst.valor(QStringLiteral("Select 1 From pragma_table_info('rb_item', 'QN_Principal') Where name = "
                                          "'id_online'"))
                    .isValid());

    // After the clock moves one hour, a second call that skips the script leaves both the count
    // and the stamp as they were.
    inst.relogio.avancar(3600 * 1000);
    criar(inst);
    EXPECT_EQ(carimbos(inst), 1);
    EXPECT_EQ(carimbo(inst).toString(), QStringLiteral("2026-12-14 12:00:00.000"));
}

// The stamp is recorded before the script: a script that fails on existing tables fails once, and the next
// call leaves the tables as they are.
TEST(CriacaoRepositorio, AnOldOrMissingStampRunsTheScriptOnceAgainAndTheNextCallPasses) {
    const struct {
        const char* caso;
        const char* preparo;
    } casos[] = {
        {"stamp older than the version date", "Update QN_Principal.QN_Atualizacoes_Tabelas Set Data_Hora = '2022-05-05 "
                                              "12:06:59.000' Where Tabela = 'rb_field'"},
        {"tables without their stamp", "Delete From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = 'rb_field'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        teste::InstalacaoTemporaria inst;
        criar(inst);
        // A folder row is added so the test can show that neither the failing rerun nor the call
        // after it loses existing data.
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.rb_folder (folder_name, parent_id) Values ('Vendas', 0)"));
        // The preparation either ages the stamp or deletes it, and each should make the next call
        // run the script.
        inst.conexao.executar(QLatin1String(c.preparo));
        // Moving the clock one minute makes the rewritten stamp differ from the first one.
        inst.relogio.avancar(60 * 1000);
        try {
            criar(inst);
            ADD_FAILURE() << "the script ran over existing tables without failing";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("already exists"))) << e.mensagem().toStdString();
        }
        // Exactly one stamp holding the advanced time remains after the failure, so the stamp was
        // written before the script ran.
        EXPECT_EQ(carimbos(inst), 1);
        EXPECT_EQ(carimbo(inst).toString(), QStringLiteral("2026-12-14 12:01:00.000"));
        // The fresh stamp now makes the call skip the script, so it no longer fails.
        EXPECT_NO_THROW(criar(inst));
        EXPECT_EQ(inst.valor(QStringLiteral("Select folder_name From QN_Principal.rb_folder")).toString(),
                  QStringLiteral("Vendas"));
    }
}

TEST(CriacaoRepositorio, KeysRefuseDuplicatesAndIdentitiesAreNeverReused) {
    teste::InstalacaoTemporaria inst;
    criar(inst);
    // Every folder gets parent_id 0, so a repeated name repeats the whole (folder_name, parent_id)
    // key.
    auto inserir = [&](const char* nome) {
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.rb_folder (folder_name, parent_id) Values (:n, 0)"),
            {{"n", QLatin1String(nome)}});
    };
    inserir("A");
    inserir("B");
    EXPECT_THROW(inserir("A"), Erro);
    // A folder without parent_id is refused as well.
    EXPECT_THROW(inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.rb_folder (folder_name) Values ('C')")),
                 Erro);
    inst.conexao.executar(QStringLiteral("Delete From QN_Principal.rb_folder Where folder_name = 'B'"));
    // After B (folder_id 2) is deleted, D receives 3, not 2: a freed identity is not handed out
    // again.
    inserir("D");
    EXPECT_EQ(
        inst.valor(QStringLiteral("Select folder_id From QN_Principal.rb_folder Where folder_name = 'D'")).toInt(), 3);
    EXPECT_EQ(
        inst.valor(QStringLiteral("Select folder_id From QN_Principal.rb_folder Where folder_name = 'A'")).toInt(), 1);

    // Inserting the same statement twice repeats the key (folder_id, item_name, item_type,
    // modified) and must throw.
    const char* item =
        "Insert Into QN_Principal.rb_item (folder_id, item_name, item_type, modified) Values (1, 'R', 1, "
        "'2026-01-01 00:00:00.000')";
    inst.conexao.executar(QLatin1String(item));
    EXPECT_THROW(inst.conexao.executar(QLatin1String(item)), Erro);
    inst.conexao.executar(
        QStringLiteral("Insert Into QN_Principal.rb_table (table_name, table_alias) Values ('t', 'T')"));
    // A table row without table_alias is refused.
    EXPECT_THROW(inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.rb_table (table_name) Values ('u')")),
                 Erro);
}

// Both renderings declare the same tables in the same order, the same keys and the same indexes.
TEST(CriacaoRepositorio, TheSqlServerScriptAndTheSqliteRenderingDeclareTheSameSchema) {
    const QString tsql = TGerenciadorTabelaRB::scriptSqlServer();
    // The SQLite rendering is a list of statements; joining it gives one text that the same
    // patterns can scan.
    const QString sqlite =
        TGerenciadorTabelaRB::scriptSqlite(QStringLiteral("QN_Principal")).join(QStringLiteral(";\n"));
    // capturas() joins every capture group but the whole match. simplified() then drops the space
    // an empty optional group leaves, so "CREATE INDEX" and "CREATE UNIQUE INDEX" lines compare
    // alike.
    auto capturas = [](const QString& texto, const QString& padrao) {
        QStringList achados;
        for (auto it = QRegularExpression(padrao).globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            achados << m.capturedTexts().mid(1).join(QLatin1Char(' ')).simplified();
        }
        return achados;
    };
    // The optional schema prefix is skipped, so the SQLite text's "QN_Principal." and the bare
    // T-SQL names yield the same table names.
    const QString tabela = QStringLiteral("CREATE TABLE (?:\\w+\\.)?(\\w+)");
    const QString chave = QStringLiteral("CONSTRAINT \\w+ (?:PRIMARY KEY|UNIQUE) \\(([^)]*)\\)");
    // The "dbo." before the indexed table is skipped for the same reason, so only names and
    // columns are compared.
    const QString indice =
        QStringLiteral("CREATE (UNIQUE )?INDEX (?:\\w+\\.)?(\\w+) ON (?:dbo\\.)?(\\w+) \\(([^)]*)\\)");
    EXPECT_EQ(capturas(tsql, tabela), kTabelas);
    EXPECT_EQ(capturas(sqlite, tabela), kTabelas);
    EXPECT_EQ(capturas(tsql, chave),
              QStringList({"table_name, field_name", "folder_name, parent_id",
                           "folder_id, item_name, item_type, modified", "table_name1, table_name2", "table_name"}));
    EXPECT_EQ(capturas(sqlite, chave), capturas(tsql, chave));
    // Eight indexes, the same number the first test finds in the database.
    EXPECT_EQ(capturas(tsql, indice).size(), 8);
    EXPECT_EQ(capturas(sqlite, indice), capturas(tsql, indice));
    // What only the SQL Server text shows: the identities, the bracketed reserved word, the image column, and
    // the one index the behaviour names with its schema.
    for (const char* trecho : {"folder_id int IDENTITY(1,1) NOT NULL", "item_id int IDENTITY(1,1) NOT NULL",
                               "[deleted] datetime NULL", "template image NULL", "id_online int NULL",
                               "CREATE UNIQUE INDEX rb_table_field_alias_idx ON dbo.rb_field (table_name, field_alias)",
                               "table_alias varchar(60) NOT NULL"})
        EXPECT_TRUE(tsql.contains(QLatin1String(trecho))) << trecho;
}

TEST(CriacaoRepositorio, CtrlRSequenceSwitchesToQnPrincipalAndNamesATableItCannotOpen) {
    teste::InstalacaoTemporaria inst;
    // A fresh installation starts in M7_Real, so the switch below is the preparation's doing.
    ASSERT_EQ(inst.conexao.bancoAtual(), QStringLiteral("M7_Real"));
    prepararRepositorioRelatorios(inst.conexao);
    EXPECT_EQ(inst.conexao.bancoAtual(), QStringLiteral("QN_Principal"));

    // With one table dropped after a successful preparation, preparing again must fail with a
    // message naming that table.
    inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.rb_table"));
    try {
        prepararRepositorioRelatorios(inst.conexao);
        ADD_FAILURE() << "opened a repository without rb_table";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Não foi possível abrir a tabela rb_table")))
            << e.mensagem().toStdString();
    }
}

} // namespace
