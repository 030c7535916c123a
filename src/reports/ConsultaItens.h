#pragma once

#include "db/Conexao.h"
#include "db/ConsultaSomenteLeitura.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

namespace talvora {

// The item lines of one row of a report (a sale's products): a second query whose :Name placeholders take the
// values of the row's fields of that name, and :Parameter1..3 the report's parameters; always bound, never
// written into the text. Prepared once and run again for each row. Embedded database: on a read-only
// connection of its own. SQL Server: on the shared connection, inside the report's read transaction, so the
// report's rows must all have been read before (RenderizadorRelatorio does that).
class ConsultaItens {
public:
    ConsultaItens(Conexao& conexao, QString texto, QStringList parametros);

    // Throws Erro naming a placeholder that is neither a field of `linha` nor a parameter.
    void conferir(const QSqlRecord& colunas) const;
    // The lines of `linha`, before their first one. Throws Erro "a consulta dos itens falhou: …".
    QSqlQuery& executar(const QSqlRecord& linha);

private:
    Parametros valores(const QSqlRecord& linha) const;

    Conexao& conexao_;
    QString texto_;
    QStringList parametros_;
    QStringList nomes_; // the placeholders, each once
    std::optional<ConsultaSomenteLeitura> leitura_;
    std::optional<QSqlQuery> consulta_;
};

} // namespace talvora
