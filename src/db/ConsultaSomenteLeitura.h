#pragma once

#include "db/AutorizadorLeitura.h"
#include "db/Conexao.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

namespace talvora {

// Runs a statement that comes from a document (a report template travels between installations) so that it can
// only read. Embedded database: a connection of its own with the three files attached read-only, `query_only`
// on and an authorizer that lets only reading through; a refused statement fails before it runs. SQL Server:
// the statement runs inside a transaction that is always rolled back; only a login with read rights alone keeps
// out what a transaction cannot undo, so the report login should have no other rights.
class ConsultaSomenteLeitura {
public:
    // Runs the statement (the parameters bound as by Conexao::executar). Throws Erro saying what was refused
    // ("a consulta só pode ler dados: …") or why it failed ("a consulta falhou: …"); nothing was changed.
    ConsultaSomenteLeitura(Conexao& conexao, const QString& texto, const Parametros& parametros);
    // Ends the reading; on SQL Server rolls the transaction back.
    ~ConsultaSomenteLeitura();
    ConsultaSomenteLeitura(const ConsultaSomenteLeitura&) = delete;
    ConsultaSomenteLeitura& operator=(const ConsultaSomenteLeitura&) = delete;

    // Forward-only, positioned before its first row.
    QSqlQuery& consulta() { return *consulta_; }

private:
    void executarEmbutido(const QString& texto, const Parametros& parametros);
    void executarSqlServer(const QString& texto, const Parametros& parametros);
    void desfazer();

    Conexao& conexao_;
    std::optional<Conexao> leitura_;
    std::unique_ptr<AutorizadorLeitura> autorizador_;
    std::optional<QSqlQuery> consulta_;
    bool emTransacao_ = false;
};

} // namespace talvora
