#pragma once

#include "db/Conexao.h"

#include <QDateTime>
#include <QString>

namespace talvora {

// Creates missing tables, adds missing columns and keeps per-table date stamps in QN_Atualizacoes_Tabelas.
// Statements run in the connection's current database. It never changes a column's type or drops anything;
// names compare without regard to letter case, like SQL Server's default collation.
class TSchemaBuilder {
public:
    explicit TSchemaBuilder(Conexao& PConnection) : FConnection(PConnection) {}

    // Creates the table, with the single column Ordem, when it does not exist.
    void CreateTable(const QString& PTableName);
    // Adds the column with the given SQL Server type text ("Varchar(20)", "DateTime Default GetDate()")
    // when the table has no column of that name.
    void CreateField(const QString& PTableName, const QString& PField, const QString& PFieldType);
    // 0: table exists and is stamped at or after PDateTime; 1: stamped before; 2: missing, unstamped, or
    // the existence check failed.
    int TableSatusCode(const QString& PTableName, const QDateTime& PDateTime);
    // Records the stamp: updates it for code 1, inserts it for code 2; any other code changes nothing.
    void UpdateTable(int PCodeFlag, const QString& PTableName);

    // The stamp part of the status alone, for stamps that name no table (a column's or the indexes' own).
    int StampStatusCode(const QString& PName, const QDateTime& PDateTime);
    bool FieldExists(const QString& PTableName, const QString& PField);

private:
    bool tabelaExiste(const QString& tsql, const QString& nome);
    QString qualificado(const QString& nome) const;

    Conexao& FConnection;
};

} // namespace talvora
