#pragma once

#include "db/Conexao.h"
#include "schema/TSchemaBuilder.h"

namespace talvora {

// Run by the upkeep in QN_Principal, each once, guarded by a stamp of its own in QN_Atualizacoes_Tabelas.

// The error log keeps the whole error text: the texts written to QN_Whatsapp_Log.Erro (an operation's prefix
// plus the database's message) are longer than its original Varchar(30), so SQL Server widens it to
// Varchar(Max) (stamp "QN_Whatsapp_Log.Erro"). SQLite never cuts a text to its declared width: nothing to do.
void alargarErroLog(Conexao& conexao, TSchemaBuilder& schema);

// Indexes that let the dispatcher's and the interpreter's selections read a few rows however long the queue
// grows (stamp "QN_Whatsapp_Fila.Indices"). Erro is a column of the installation, not of the upkeep: until it
// exists the step waits for a later start. On SQLite they are partial indexes, used by a selection whose
// conditions contain the same terms, written as in the queue's own selections:
//   due rows:            (Data_Enviado Is Null or Data_Enviado = '') and (Erro Is Null or Erro = '')
//                        and Prioridade >= 0, ordered by Prioridade, Data_Agendado
//   awaiting validation: Interpretar = 1 and Data_Agendado Is Null and Data_Enviado Is Null,
//                        ordered by Prioridade, Data_Solicitacao
void manterIndicesFila(Conexao& conexao, TSchemaBuilder& schema);

} // namespace talvora
