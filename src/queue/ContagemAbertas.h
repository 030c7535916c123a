#pragma once

#include "db/Conexao.h"
#include "queue/EstadoFila.h"

#include <QVariant>

namespace talvora {

// The open rows of the embedded queue by state, counted over ranges of its index of open rows
// (IX_QN_Whatsapp_Fila_Pendentes: Prioridade, Data_Agendado, ...) one priority at a time, so the due rows of a
// priority are one range counted without reading anything else: a backlog of a million due rows costs one pass
// over their index entries, not a test of every open row. Adds to `linhas`; `agora` is the database's clock as
// read. Errors reach the caller as Erro.
void contarAbertasPorFaixas(Conexao& conexao, const QVariant& agora, ResumoFila::Contagens& linhas);

} // namespace talvora
