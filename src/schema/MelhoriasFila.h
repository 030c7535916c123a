#pragma once

#include "db/Conexao.h"
#include "schema/TSchemaBuilder.h"

namespace talvora {

// Run by the upkeep in QN_Principal, each once, guarded by a stamp of its own in QN_Atualizacoes_Tabelas.

// The error log keeps the whole error text: the texts written to QN_Whatsapp_Log.Erro (an operation's prefix
// plus the database's message) are longer than its original Varchar(30), so SQL Server widens it to
// Varchar(Max) (stamp "QN_Whatsapp_Log.Erro"). SQLite never cuts a text to its declared width: nothing to do.
void alargarErroLog(Conexao& conexao, TSchemaBuilder& schema);

// The delivery bookkeeping columns, each under a stamp of its own: `Envio_Iniciado` DateTime (a send under
// way, stamp "QN_Whatsapp_Fila.Envio_Iniciado") and `Tentativas_Envio` Int Default 0 (attempts that failed in
// passing, stamp "QN_Whatsapp_Fila.Tentativas_Envio"). A column missing under a current stamp (the queue was
// dropped and made again) is added again.
void manterColunasEntrega(TSchemaBuilder& schema);

// Indexes that let the dispatcher's and the interpreter's selections read a few rows however long the queue
// grows (stamp "QN_Whatsapp_Fila.Indices"). Erro is a column of the installation, not of the upkeep: until it
// exists the step waits for a later start. On SQLite they are partial indexes, used by a selection whose
// conditions contain the same terms, written as in the queue's own selections:
//   due rows:            the dispatcher's condition (kCondicaoDevidasSqlite), ordered by Prioridade,
//                        Data_Agendado
//   irregular dates:     open rows whose Data_Agendado is not in the stored text form (kDataIrregularSqlite)
void manterIndicesFila(Conexao& conexao, TSchemaBuilder& schema);

// The received rows awaiting validation (kAguardandoValidacao), ordered by Prioridade, Data_Solicitacao, without
// the rows the interpreter disregarded, so its tick reads a few rows however many messages were no command
// (stamp "QN_Whatsapp_Fila.IndiceValidar"; waits for Erro like the steps above).
void manterIndiceValidar(Conexao& conexao, TSchemaBuilder& schema);

// Indexes that let the queue's summary (rows by state, the last sent row, the log's last hour) count and read
// without reading the whole queue or log (stamp "QN_Whatsapp_Fila.IndicesResumo"); waits, like the step above,
// for the installation's Erro and for the delivery bookkeeping columns:
//   Data_Enviado:        the last sent row
//   Tentativas_Envio:    the smallest full index, whose pages SQLite's Count(*) counts instead of the table's
//   open rows (SQLite):  kAbertaSqlite, covering every column their state and condition read
//   failed rows (SQLite): kFalhaSqlite, covering its own condition (the operator's error list)
//   QN_Whatsapp_Log.Data_Hora: the failures of the last hour
void manterIndicesResumo(Conexao& conexao, TSchemaBuilder& schema);

// The operator's error list is read a page at a time in Ordem order; on the embedded database a partial index
// of the failed rows by Ordem (stamp "QN_Whatsapp_Fila.IndiceListaErros") lets a page start where the last one
// ended instead of sorting every failed row. SQL Server seeks its clustered key.
void manterIndiceListaErros(Conexao& conexao, TSchemaBuilder& schema);

} // namespace talvora
