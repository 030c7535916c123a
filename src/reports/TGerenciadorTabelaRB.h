#pragma once

#include "db/Conexao.h"
#include "schema/TSchemaBuilder.h"

#include <QDateTime>
#include <QStringList>

namespace talvora {

// The repository's version date (5 May 2022 12:07:00): a "rb_field" stamp older than it runs the script again.
QDateTime dataVersaoRepositorio();

// Creates the report repository (rb_field, rb_folder, rb_item, rb_join, rb_table with their keys and indexes)
// in the connection's current database, guarded by the "rb_field" stamp of QN_Atualizacoes_Tabelas.
class TGerenciadorTabelaRB {
public:
    explicit TGerenciadorTabelaRB(Conexao& Conexao) : FConexao(Conexao), FSchemaBuilder(Conexao) {}

    // The stamp is recorded before the script runs: a script that fails (tables already there without their
    // stamp) reaches the caller, and the next call finds the stamp and leaves the tables as they are.
    void CriarTabelaReportBuild();

    // The creation script as SQL Server runs it, in one batch.
    static QString scriptSqlServer();
    // The same tables, keys and indexes for the embedded database, one statement each, in database `banco`.
    // An identity column of SQLite must be the rowid key, so the two identities (folder_id, item_id) are the
    // tables' INTEGER PRIMARY KEY AUTOINCREMENT (never reused) and the behaviour's keys are NOT NULL unique
    // constraints of the same columns.
    static QStringList scriptSqlite(const QString& banco);

private:
    Conexao& FConexao;
    TSchemaBuilder FSchemaBuilder;
};

} // namespace talvora
