#pragma once

#include "db/Conexao.h"

#include <QDateTime>

namespace talvora {

// The schema date of the queue tables (5 March 2024 22:11:00): a table stamped at or after it is current.
QDateTime dataSchemaFila();

// The upkeep of the queue tables, run once at every start before the parameters are read. Errors of its
// create, add and stamp statements end it and reach the caller, leaving QN_Principal the current database.
class TGerenciar_Tabelas {
public:
    explicit TGerenciar_Tabelas(Conexao& Conexao) : FConexao(Conexao) {}

    // Brings QN_Atualizacoes_Tabelas, QN_Whatsapp_Log and QN_Whatsapp_Fila up to date in QN_Principal,
    // then makes M7_Real the current database again.
    void Tabelas();

private:
    Conexao& FConexao;
};

} // namespace talvora
