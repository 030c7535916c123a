/*
 * Creates the report repository's tables once per database, guarded by a stamp in a control table.
 * CriarTabelaReportBuild asks for the control table and its two fields and checks the "rb_field"
 * stamp against dataVersaoRepositorio. It returns at once when the status code is zero; otherwise
 * it records the stamp and runs one of two scripts. The embedded database gets scriptSqlite, one
 * statement at a time inside a savepoint; SQL Server gets scriptSqlServer as a single batch. Both
 * scripts describe the same five tables with their keys and indexes.
 */
#include "reports/TGerenciadorTabelaRB.h"

#include "comum/Erro.h"

namespace talvora {

// QDateTime::fromString reads the text against a day-first pattern; text and pattern that disagree
// give an invalid QDateTime, and that is what TableSatusCode would receive.
QDateTime dataVersaoRepositorio() {
    return QDateTime::fromString(QStringLiteral("05/05/2022 12:07:00"), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The primary keys carry the repository's uniqueness rules. In rb_folder a name may appear once
// per parent. In rb_item the key joins folder, name, type and modified date. The identity columns
// folder_id and item_id are only indexed, not keys. The brackets around deleted quote the column
// name.
QString TGerenciadorTabelaRB::scriptSqlServer() {
    return QStringLiteral("CREATE TABLE rb_field (\n"
                          "  table_name varchar(60) NOT NULL,\n"
                          "  field_name varchar(60) NOT NULL,\n"
                          "  field_alias varchar(60) NULL,\n"
                          "  datatype varchar(60) NULL,\n"
                          "  selectable char(1) NULL,\n"
                          "  searchable char(1) NULL,\n"
                          "  sortable char(1) NULL,\n"
                          "  autosearch char(1) NULL,\n"
                          "  mandatory char(1) NULL,\n"
                          "  CONSTRAINT PK_rb_field PRIMARY KEY (table_name, field_name)\n"
                          ");\n"
                          "CREATE UNIQUE INDEX rb_table_field_name_idx ON rb_field (table_name, field_name);\n"
                          "CREATE UNIQUE INDEX rb_table_field_alias_idx ON dbo.rb_field (table_name, field_alias);\n"
                          "CREATE TABLE rb_folder (\n"
                          "  folder_id int IDENTITY(1,1) NOT NULL,\n"
                          "  folder_name varchar(60) NOT NULL,\n"
                          "  parent_id int NOT NULL,\n"
                          "  CONSTRAINT PK_rb_folder PRIMARY KEY (folder_name, parent_id)\n"
                          ");\n"
                          "CREATE INDEX folder_idx ON rb_folder (folder_id);\n"
                          "CREATE INDEX parent_idx ON rb_folder (parent_id);\n"
                          "CREATE TABLE rb_item (\n"
                          "  item_id int IDENTITY(1,1) NOT NULL,\n"
                          "  folder_id int NOT NULL,\n"
                          "  id_online int NULL,\n"
                          "  item_name varchar(60) NOT NULL,\n"
                          "  item_size int NULL,\n"
                          "  item_type int NOT NULL,\n"
                          "  modified datetime NOT NULL,\n"
                          "  [deleted] datetime NULL,\n"
                          "  template image NULL,\n"
                          "  Seguranca varchar(50) NULL,\n"
                          "  CONSTRAINT PK_rb_item PRIMARY KEY (folder_id, item_name, item_type, modified)\n"
                          ");\n"
                          "CREATE INDEX item_id_idx ON rb_item (item_id);\n"
                          "CREATE INDEX folder_item_name_idx ON rb_item (folder_id, item_type, item_name);\n"
                          "CREATE TABLE rb_join (\n"
                          "  table_name1 varchar(60) NOT NULL,\n"
                          "  table_name2 varchar(60) NOT NULL,\n"
                          "  join_type varchar(60) NULL,\n"
                          "  field_names1 varchar(255) NULL,\n"
                          "  operators varchar(60) NULL,\n"
                          "  field_names2 varchar(255) NULL,\n"
                          "  CONSTRAINT PK_rb_join PRIMARY KEY (table_name1, table_name2)\n"
                          ");\n"
                          "CREATE UNIQUE INDEX rb_table1_table2_idx ON rb_join (table_name1, table_name2);\n"
                          "CREATE TABLE rb_table (\n"
                          "  table_name varchar(60) NOT NULL,\n"
                          "  table_alias varchar(60) NOT NULL,\n"
                          "  CONSTRAINT PK_rb_table PRIMARY KEY (table_name)\n"
                          ");\n"
                          "CREATE UNIQUE INDEX table_name_idx ON rb_table (table_name);\n");
}

QStringList TGerenciadorTabelaRB::scriptSqlite(const QString& banco) {
    // Each statement has %1 where the database name goes. On a table it qualifies the table; on an
    // index it qualifies the index name, because SQLite's CREATE INDEX takes the schema on the
    // index and builds it in that schema. With banco "rep", the first entry becomes CREATE TABLE
    // rep.rb_field (...).
    const char* const comandos[] = {
        "CREATE TABLE %1.rb_field (table_name varchar(60) NOT NULL, field_name varchar(60) NOT NULL, "
        "field_alias varchar(60), datatype varchar(60), selectable char(1), searchable char(1), sortable char(1), "
        "autosearch char(1), mandatory char(1), CONSTRAINT PK_rb_field PRIMARY KEY (table_name, field_name))",
        "CREATE UNIQUE INDEX %1.rb_table_field_name_idx ON rb_field (table_name, field_name)",
        "CREATE UNIQUE INDEX %1.rb_table_field_alias_idx ON rb_field (table_name, field_alias)",
        "CREATE TABLE %1.rb_folder (folder_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "folder_name varchar(60) NOT NULL, parent_id int NOT NULL, "
        "CONSTRAINT PK_rb_folder UNIQUE (folder_name, parent_id))",
        "CREATE INDEX %1.folder_idx ON rb_folder (folder_id)",
        "CREATE INDEX %1.parent_idx ON rb_folder (parent_id)",
        "CREATE TABLE %1.rb_item (item_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, folder_id int NOT NULL, "
        "id_online int, item_name varchar(60) NOT NULL, item_size int, item_type int NOT NULL, "
        "modified datetime NOT NULL, \"deleted\" datetime, template image, Seguranca varchar(50), "
        "CONSTRAINT PK_rb_item UNIQUE (folder_id, item_name, item_type, modified))",
        "CREATE INDEX %1.item_id_idx ON rb_item (item_id)",
        "CREATE INDEX %1.folder_item_name_idx ON rb_item (folder_id, item_type, item_name)",
        "CREATE TABLE %1.rb_join (table_name1 varchar(60) NOT NULL, table_name2 varchar(60) NOT NULL, "
        "join_type varchar(60), field_names1 varchar(255), operators varchar(60), field_names2 varchar(255), "
        "CONSTRAINT PK_rb_join PRIMARY KEY (table_name1, table_name2))",
        "CREATE UNIQUE INDEX %1.rb_table1_table2_idx ON rb_join (table_name1, table_name2)",
        "CREATE TABLE %1.rb_table (table_name varchar(60) NOT NULL, table_alias varchar(60) NOT NULL, "
        "CONSTRAINT PK_rb_table PRIMARY KEY (table_name))",
        "CREATE UNIQUE INDEX %1.table_name_idx ON rb_table (table_name)",
    };
    QStringList script;
    // arg replaces every %1 in a statement, and fromLatin1 suffices because the statements are
    // plain ASCII.
    for (const char* comando : comandos)
        script << QString::fromLatin1(comando).arg(banco);
    return script;
}

void TGerenciadorTabelaRB::CriarTabelaReportBuild() {
    // The control table and its fields are asked for on every call, before the stamp that the
    // header says this table holds is checked.
    const QString controle = QStringLiteral("QN_Atualizacoes_Tabelas");
    FSchemaBuilder.CreateTable(controle);
    FSchemaBuilder.CreateField(controle, QStringLiteral("Tabela"), QStringLiteral("Varchar(50)"));
    FSchemaBuilder.CreateField(controle, QStringLiteral("Data_Hora"), QStringLiteral("DateTime"));

    const QString marca = QStringLiteral("rb_field");
    const int codigo = FSchemaBuilder.TableSatusCode(marca, dataVersaoRepositorio());
    // A zero code leaves everything untouched: no stamp is written and no script runs.
    if (codigo == 0)
        return;
    // This runs before the script, so the stamp stays recorded even when the script below throws.
    FSchemaBuilder.UpdateTable(codigo, marca);
    if (FConexao.embutido()) {
        // SQLite runs one statement at a time: a savepoint keeps a failing script from leaving half a repository.
        FConexao.executar(QStringLiteral("SAVEPOINT repositorio"));
        // Each statement goes through executar on its own, and the first Erro leaves the loop.
        try {
            for (const QString& comando : scriptSqlite(FConexao.bancoAtual()))
                FConexao.executar(comando);
        } catch (const Erro&) {
            // ROLLBACK TO undoes the statements since the savepoint but leaves the savepoint open.
            // RELEASE must follow so that no savepoint is left behind once the error reaches the
            // caller.
            FConexao.executar(QStringLiteral("ROLLBACK TO repositorio"));
            FConexao.executar(QStringLiteral("RELEASE repositorio"));
            // The same Erro goes on unchanged after the savepoint is gone.
            throw;
        }
        // On success, RELEASE keeps the work: it commits it, or merges it into an enclosing
        // transaction if one was open.
        FConexao.executar(QStringLiteral("RELEASE repositorio"));
    } else {
        // SQL Server takes the whole script, with its semicolon-separated statements, in a single
        // executar call.
        FConexao.executar(scriptSqlServer());
    }
    // This line is reached only when a script ran without throwing, so rb_item exists by the time
    // its field is asked for.
    FSchemaBuilder.CreateField(QStringLiteral("rb_item"), QStringLiteral("id_online"), QStringLiteral("int"));
}

} // namespace talvora
