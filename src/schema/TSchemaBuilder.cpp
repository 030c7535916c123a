/*
 * Runs each schema step against either SQL Server or the embedded SQLite database, choosing by
 * embutido(). The SQL Server text quotes names inline through literalSqlCitado, while the SQLite
 * text binds named parameters and qualifies names with bancoAtual(). CreateTable and CreateField
 * first ask tabelaExiste or FieldExists and do nothing when the object is already there, so
 * repeated runs add nothing. TableSatusCode and StampStatusCode read QN_Atualizacoes_Tabelas and
 * return 0, 1 or 2, and UpdateTable takes that same code to choose between update and insert, so
 * callers pass the status on unchanged. Errors from executar reach the caller, except inside
 * tabelaExiste.
 */
#include "schema/TSchemaBuilder.h"

#include "comum/Erro.h"
#include "db/Citacao.h"
#include "db/DataHora.h"
#include "schema/ColunaSqlite.h"

namespace talvora {

// Prefixes the current database: for example bancoAtual() "main" and name "T" give "main.T". It is
// used only in the SQLite texts, since the SQL Server texts rely on the current database.
QString TSchemaBuilder::qualificado(const QString& nome) const {
    return FConnection.bancoAtual() + QLatin1Char('.') + nome;
}

bool TSchemaBuilder::tabelaExiste(const QString& tsql, const QString& nome) {
    // A failing check counts as a missing table: a missing catalog permission then shows up as the
    // failure of the create statement that follows.
    try {
        // On SQL Server the caller's query already holds the quoted name, so no parameters are
        // bound. On SQLite the name is looked up in the current database's sqlite_master through
        // :nome.
        QSqlQuery q = FConnection.executar(
            FConnection.sql(
                tsql,
                QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :nome COLLATE SQLSERVER")
                    .arg(FConnection.bancoAtual())),
            FConnection.embutido() ? Parametros{{"nome", nome}} : Parametros{});
        return q.next();
    } catch (const Erro&) {
        return false;
    }
}

void TSchemaBuilder::CreateTable(const QString& PTableName) {
    // The check and the create use the same name; the embedded table gets Ordem as an
    // autoincrement key, the SQL Server one as identity(1,1).
    if (tabelaExiste(QStringLiteral("SELECT * FROM SYSOBJECTS  WHERE XTYPE = 'U' AND NAME = ") +
                         literalSqlCitado(PTableName),
                     PTableName))
        return;
    FConnection.executar(FConnection.sql(
        QStringLiteral("Create Table ") + PTableName + QStringLiteral("(Ordem int identity(1,1) not null)"),
        QStringLiteral("CREATE TABLE %1 (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL)")
            .arg(qualificado(PTableName))));
}

bool TSchemaBuilder::FieldExists(const QString& PTableName, const QString& PField) {
    QSqlQuery q = FConnection.executar(
        FConnection.sql(QStringLiteral("SELECT C.NAME FROM SYSCOLUMNS C INNER JOIN SYSOBJECTS O ON O.ID = C.ID "
                                       "WHERE O.NAME = ") +
                            literalSqlCitado(PTableName) + QStringLiteral(" AND C.NAME = ") + literalSqlCitado(PField),
                        QStringLiteral("SELECT 1 FROM pragma_table_info(:tabela, :banco) "
                                       "WHERE name = :campo COLLATE SQLSERVER")),
        FConnection.embutido()
            ? Parametros{{"tabela", PTableName}, {"banco", FConnection.bancoAtual()}, {"campo", PField}}
            : Parametros{});
    return q.next();
}

void TSchemaBuilder::CreateField(const QString& PTableName, const QString& PField, const QString& PFieldType) {
    if (FieldExists(PTableName, PField))
        return;
    // SQLite columns go through adicionarColunaSqlite with the SQL Server type text as given; SQL
    // Server gets a plain ALTER TABLE ADD.
    if (FConnection.embutido())
        adicionarColunaSqlite(FConnection, FConnection.bancoAtual(), PTableName, PField, PFieldType);
    else
        FConnection.executar(QStringLiteral("Alter Table ") + PTableName + QStringLiteral(" add ") + PField +
                             QLatin1Char(' ') + PFieldType);
}

int TSchemaBuilder::TableSatusCode(const QString& PTableName, const QDateTime& PDateTime) {
    // The SQL Server check reads SYSOBJECTS of the current database by name. A missing table, or a
    // check that failed, gives 2 without reading any stamp.
    if (!tabelaExiste(QStringLiteral(" SELECT * FROM ") + FConnection.bancoAtual() + QStringLiteral("..SYSOBJECTS ") +
                          QStringLiteral(" WHERE XTYPE = 'U' AND NAME = ") + literalSqlCitado(PTableName),
                      PTableName))
        return 2;
    return StampStatusCode(PTableName, PDateTime);
}

int TSchemaBuilder::StampStatusCode(const QString& PName, const QDateTime& PDateTime) {
    QSqlQuery q = FConnection.executar(
        FConnection.sql(
            QStringLiteral(" SET DATEFORMAT dmy; Select Data_Hora From QN_Atualizacoes_Tabelas  Where Tabela = ") +
                literalSqlCitado(PName),
            QStringLiteral("Select Data_Hora From %1 Where Tabela = :tabela COLLATE SQLSERVER")
                .arg(qualificado(QStringLiteral("QN_Atualizacoes_Tabelas")))),
        FConnection.embutido() ? Parametros{{"tabela", PName}} : Parametros{});
    // No stamp row gives 2, which UpdateTable turns into an insert.
    if (!q.next())
        return 2;
    // Example: a stamp taken before PDateTime gives 1, so the caller updates it after its work; a
    // stamp equal to or later than PDateTime gives 0.
    return lerDataHora(q.value(0)) >= PDateTime ? 0 : 1;
}

void TSchemaBuilder::UpdateTable(int PCodeFlag, const QString& PTableName) {
    const QString tabela = qualificado(QStringLiteral("QN_Atualizacoes_Tabelas"));
    QString tsql = QStringLiteral(" SET DATEFORMAT dmy; ");
    QString sqlite;
    if (PCodeFlag == 1) {
        tsql += QStringLiteral("Update QN_Atualizacoes_Tabelas  Set Data_Hora = Getdate() Where Tabela = ") +
                literalSqlCitado(PTableName);
        sqlite =
            QStringLiteral("Update %1 Set Data_Hora = GetDate() Where Tabela = :tabela COLLATE SQLSERVER").arg(tabela);
    } else if (PCodeFlag == 2) {
        tsql += QStringLiteral("Insert Into QN_Atualizacoes_Tabelas  (Data_Hora,Tabela) Values (Getdate(),") +
                literalSqlCitado(PTableName) + QLatin1Char(')');
        sqlite = QStringLiteral("Insert Into %1 (Data_Hora, Tabela) Values (GetDate(), :tabela)").arg(tabela);
    }
    // With a code other than 1 or 2, sqlite stays empty: the embedded path returns here, and on
    // SQL Server only the SET DATEFORMAT part runs, writing nothing.
    if (FConnection.embutido() && sqlite.isEmpty())
        return;
    FConnection.executar(FConnection.sql(tsql, sqlite),
                         FConnection.embutido() ? Parametros{{"tabela", PTableName}} : Parametros{});
}

} // namespace talvora
