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

} // namespace talvora::teste
