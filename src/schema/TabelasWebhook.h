#pragma once

#include "db/Conexao.h"
#include "schema/TSchemaBuilder.h"

namespace talvora {

// What the webhook listener writes, each group under a stamp of its own in QN_Atualizacoes_Tabelas, run by the
// upkeep in QN_Principal:
//   "QN_Whatsapp_Fila.ID_Msg_Recebida": the WhatsApp id of a received message, Varchar(100), with a unique index
//       per (ID_Sessao, ID_Msg_Recebida) where it is not null, so an event posted again stores nothing;
//   "QN_Whatsapp_Fila.Entrega": Data_Entregue and Data_Lida (DateTime) and Lida (Int Default 0; kept as it is
//       where the installation already made it), with indexes on both dates for the day's figures;
//   table QN_Whatsapp_Webhook_Instancia (Instancia, ID_Sessao, Estado, Data_Hora): each instance's connection;
//   table QN_Whatsapp_Webhook_Dia (Dia 'yyyy-MM-dd' by the server's clock, Recebidas, Recusadas,
//       Ids_Desconhecidos, Eventos_Desconhecidos): the day's figures.
// A column or table missing under a current stamp (dropped and made again) is made again.
void manterTabelasWebhook(Conexao& conexao, TSchemaBuilder& schema);
// The index on ID_Msg alone (stamp "QN_Whatsapp_Fila.IndiceIdMsg"); it waits for the installation's column, so
// the installation runs it again once it made that column.
void manterIndiceIdMsg(Conexao& conexao, TSchemaBuilder& schema);

} // namespace talvora
