#pragma once

#include "db/Conexao.h"

#include <QDateTime>
#include <QString>

namespace talvora {

// The statements of the sales-event schedulers, each in both renderings side by side: SQL Server's T-SQL
// and the embedded database's. Values from outside are bound; the scheduler's own code and the watermark
// (a date the program formats) are written into the text.
namespace ComandosM7Mov {

// The scheduler's row: watermark Data_Hora and Prioridade, only when the watermark is set.
QString selecaoAgendar(const Conexao& conexao, const QString& rotina);
// The sales after the watermark (bound as :Data_Hora) with the configuration, the customer and each of the
// customer's "whatsapp" contacts. comRelatorio adds the configuration's ID_Relatorio.
QString selecaoVendas(const Conexao& conexao, bool comRelatorio);
// Moves the scheduler's watermark; run through ExecuteQry, which takes no bound values.
QString atualizacaoMarca(const Conexao& conexao, const QString& rotina, const QDateTime& marca);

// The template's values of the sale bound as :Ordem_Registro. SQL Server formats the currency and the dates
// itself; the embedded rendering returns them raw for the program to format.
QString selecaoMensagem(const Conexao& conexao);

// One queue row from fourteen bound values, named like the queue's columns.
QString insercaoFila(const Conexao& conexao);

// Start-up: the number of active configuration rows, and scheduler 2's Inativo flag.
QString contagemConfiguracao(const Conexao& conexao);
QString selecaoInativoM7Mov2(const Conexao& conexao);

} // namespace ComandosM7Mov
} // namespace talvora
