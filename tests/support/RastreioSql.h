#pragma once

#include "db/Conexao.h"

#include <QStringList>

namespace talvora::teste {

// Records every statement the embedded connection runs, with its bound values, while it lives.
class RastreioSql {
public:
    explicit RastreioSql(Conexao& conexao);
    ~RastreioSql();
    // The recorded statements that change the schema or rows (CREATE, ALTER, DROP, INSERT, UPDATE, DELETE).
    QStringList escritas() const;
    QStringList comandos;

private:
    Conexao& conexao_;
};

// The steps of SQLite's plan for a statement (EXPLAIN QUERY PLAN's detail column), e.g.
// "SCAN QN_Principal.QN_Whatsapp_Fila" for a statement that reads the whole table.
QStringList planoConsulta(Conexao& conexao, const QString& sql);

} // namespace talvora::teste
