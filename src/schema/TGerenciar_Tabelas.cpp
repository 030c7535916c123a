/*
 * Brings the QN_Principal tables up to the service's schema at each start. The stamp table comes
 * first, then the log and queue when TableSatusCode asks for them, then the upkeep steps from
 * MelhoriasFila and the webhook tables. The stamp table must exist before any step reads a stamp,
 * and the queue's columns must exist before its index steps. On a normal return the connection's
 * current database is M7_Real.
 */
#include "schema/TGerenciar_Tabelas.h"

#include "schema/MelhoriasFila.h"
#include "schema/TSchemaBuilder.h"
#include "schema/TabelasWebhook.h"

namespace talvora {

// The schema date the log and queue are checked against, also used for the stamp of the Erro
// widening.
QDateTime dataSchemaFila() {
    return QDateTime::fromString(QStringLiteral("05/03/2024 22:11:00"), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void TGerenciar_Tabelas::Tabelas() {
    TSchemaBuilder schema(FConexao);
    FConexao.usarBanco(QStringLiteral("QN_Principal"));

    // Created first because every stamp check below reads and writes this table.
    schema.CreateTable(QStringLiteral("QN_Atualizacoes_Tabelas"));
    schema.CreateField(QStringLiteral("QN_Atualizacoes_Tabelas"), QStringLiteral("Tabela"),
                       QStringLiteral("Varchar(50)"));
    schema.CreateField(QStringLiteral("QN_Atualizacoes_Tabelas"), QStringLiteral("Data_Hora"),
                       QStringLiteral("DateTime"));

    // The log gets no stamp of its own, so it is examined column by column at every start.
    const QString log = QStringLiteral("QN_Whatsapp_Log");
    const int codigoLog = schema.TableSatusCode(log, dataSchemaFila());
    // Codes 1 and 2 lead to the table and its columns being created; any other code leaves the log
    // as it is.
    if (codigoLog == 1 || codigoLog == 2) {
        schema.CreateTable(log);
        schema.CreateField(log, QStringLiteral("ID_Sessao"), QStringLiteral("Varchar(20)"));
        schema.CreateField(log, QStringLiteral("Data_Hora"), QStringLiteral("DateTime Default GetDate()"));
        schema.CreateField(log, QStringLiteral("Mensagem"), QStringLiteral("Varchar(Max)"));
        schema.CreateField(log, QStringLiteral("Erro"), QStringLiteral("Varchar(30)"));
    }
    // Runs after the log's columns are made, so the widening finds Erro.
    alargarErroLog(FConexao, schema);

    const QString fila = QStringLiteral("QN_Whatsapp_Fila");
    const int codigoFila = schema.TableSatusCode(fila, dataSchemaFila());
    if (codigoFila == 1 || codigoFila == 2) {
        schema.CreateTable(fila);
        const std::pair<const char*, const char*> colunas[] = {
            {"ID_Sessao", "Varchar(20)"},
            {"Data_Solicitacao", "DateTime Default GetDate()"},
            {"Data_Agendado", "DateTime Default GetDate()"},
            {"Data_Enviado", "DateTime"},
            {"Fone_Contato", "Varchar(20)"},
            {"Nome_Contato", "Varchar(50)"},
            {"Fone_Loja", "Varchar(20)"},
            {"Mensagem", "Varchar(Max)"},
            {"Resposta", "Varchar(Max)"},
            {"GerarPDF", "Bit Default 0"},
            {"Rotina_Origem", "Varchar(20)"},
            {"Ordem_Registro", "Int"},
            {"Filtro", "Varchar(150)"},
            {"Prioridade", "Int Default 1"},
            {"Interpretar", "Bit Default 0"},
            {"Ordem_Filial_Logado", "Int"},
            {"Rodape", "Bit Default 0"},
        };
        for (const auto& [campo, tipo] : colunas)
            schema.CreateField(fila, QLatin1String(campo), QLatin1String(tipo));
        // Unlike the log, the queue records its stamp after its columns are created.
        schema.UpdateTable(codigoFila, fila);
    }
    // The bookkeeping columns come before the index steps, since manterIndicesResumo returns
    // without work until Tentativas_Envio exists.
    manterColunasEntrega(schema);
    manterIndicesFila(FConexao, schema);
    manterIndiceValidar(FConexao, schema);
    manterIndicesResumo(FConexao, schema);
    manterIndiceListaErros(FConexao, schema);
    manterTabelasWebhook(FConexao, schema);

    FConexao.usarBanco(QStringLiteral("M7_Real"));
}

} // namespace talvora
