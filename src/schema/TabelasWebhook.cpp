/*
 * Brings the webhook's columns, indexes and tables up to date, each group checked against its own
 * stamp in QN_Atualizacoes_Tabelas and the fixed schema date from dataSchemaWebhook. A group is
 * reworked when its stamp is missing or older, or when one of its columns is gone. Within a group
 * the columns come first, then the indexes that use them, then the stamp, so an error before the
 * stamp leaves the stamp as it was. Index statements go straight to the connection, while tables,
 * columns and stamps go through TSchemaBuilder.
 */
#include "schema/TabelasWebhook.h"

namespace talvora {
namespace {

// Parsed from a fixed text with an explicit format, so the result does not depend on the locale.
QDateTime dataSchemaWebhook() {
    return QDateTime::fromString(QStringLiteral("14/12/2026 00:00:00"), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

const QString kFila = QStringLiteral("QN_Whatsapp_Fila");

// Creates the index unless it exists; `condicao` makes it partial (filtered on SQL Server).
void criarIndice(Conexao& conexao, const QString& tipo, const QString& nome, const QString& colunas,
                 const QString& condicao) {
    // SQL Server tests sys.indexes by name and table before creating, with the same WHERE making a
    // filtered index. SQLite uses IF NOT EXISTS and qualifies the index name with the current
    // database, leaving the table name bare, as SQLite requires for an index in a named schema.
    conexao.executar(
        conexao.sql(QStringLiteral("If Not Exists (Select 1 From sys.indexes Where name = '%1' And object_id = "
                                   "Object_Id('%2')) Create %3 %1 On %2 (%4) Where %5")
                        .arg(nome, kFila, tipo, colunas, condicao),
                    QStringLiteral("CREATE %1 IF NOT EXISTS %2.%3 ON %4 (%5) WHERE %6")
                        .arg(tipo, conexao.bancoAtual(), nome, kFila, colunas, condicao)));
}

// The columns of one stamp; true when the stamp asks for work (then the caller adds its indexes and stamps).
bool colunas(TSchemaBuilder& schema, const QString& carimbo, int& codigo,
             std::initializer_list<std::pair<const char*, const char*>> campos) {
    // Example: a stamp older than the schema date gives codigo 1 and makes falta true at once;
    // once falta is true, the || skips the remaining FieldExists calls.
    codigo = schema.StampStatusCode(carimbo, dataSchemaWebhook());
    bool falta = codigo != 0;
    for (const auto& [campo, tipo] : campos)
        falta = falta || !schema.FieldExists(kFila, QLatin1String(campo));
    if (!falta)
        return false;
    // Every column is offered again, and CreateField skips those present. When the stamp is
    // current but a column was missing, codigo stays 0, and the caller's UpdateTable(0) then
    // writes nothing.
    for (const auto& [campo, tipo] : campos)
        schema.CreateField(kFila, QLatin1String(campo), QLatin1String(tipo));
    return true;
}

void tabela(TSchemaBuilder& schema, const QString& nome,
            std::initializer_list<std::pair<const char*, const char*>> campos) {
    // Code 2 covers both a missing table and an existing but unstamped one. CreateTable and
    // CreateField skip what exists, and UpdateTable then inserts or updates the stamp to match the
    // code.
    const int codigo = schema.TableSatusCode(nome, dataSchemaWebhook());
    if (codigo == 0)
        return;
    schema.CreateTable(nome);
    for (const auto& [campo, tipo] : campos)
        schema.CreateField(nome, QLatin1String(campo), QLatin1String(tipo));
    schema.UpdateTable(codigo, nome);
}

} // namespace

void manterTabelasWebhook(Conexao& conexao, TSchemaBuilder& schema) {
    // codigo is overwritten by each colunas call and used only for that group's stamp.
    int codigo = 0;
    if (colunas(schema, QStringLiteral("QN_Whatsapp_Fila.ID_Msg_Recebida"), codigo,
                {{"ID_Msg_Recebida", "Varchar(100)"}})) {
        // The unique index is created only after the column it covers exists.
        criarIndice(conexao, QStringLiteral("Unique Index"), QStringLiteral("UX_QN_Whatsapp_Fila_Msg_Recebida"),
                    QStringLiteral("ID_Sessao, ID_Msg_Recebida"), QStringLiteral("ID_Msg_Recebida Is Not Null"));
        schema.UpdateTable(codigo, QStringLiteral("QN_Whatsapp_Fila.ID_Msg_Recebida"));
    }
    if (colunas(schema, QStringLiteral("QN_Whatsapp_Fila.Entrega"), codigo,
                {{"Data_Entregue", "DateTime"}, {"Data_Lida", "DateTime"}, {"Lida", "Int Default 0"}})) {
        criarIndice(conexao, QStringLiteral("Index"), QStringLiteral("IX_QN_Whatsapp_Fila_Entregue"),
                    QStringLiteral("Data_Entregue"), QStringLiteral("Data_Entregue Is Not Null"));
        criarIndice(conexao, QStringLiteral("Index"), QStringLiteral("IX_QN_Whatsapp_Fila_Lida"),
                    QStringLiteral("Data_Lida"), QStringLiteral("Data_Lida Is Not Null"));
        schema.UpdateTable(codigo, QStringLiteral("QN_Whatsapp_Fila.Entrega"));
    }
    // Called on every upkeep; it does nothing until the installation has made ID_Msg.
    manterIndiceIdMsg(conexao, schema);
    tabela(schema, QStringLiteral("QN_Whatsapp_Webhook_Instancia"),
           {{"Instancia", "Varchar(100)"},
            {"ID_Sessao", "Varchar(20)"},
            {"Estado", "Varchar(30)"},
            {"Data_Hora", "DateTime"}});
    tabela(schema, QStringLiteral("QN_Whatsapp_Webhook_Dia"),
           {{"Dia", "Varchar(10)"},
            {"Recebidas", "Int Default 0"},
            {"Recusadas", "Int Default 0"},
            {"Ids_Desconhecidos", "Int Default 0"},
            {"Eventos_Desconhecidos", "Int Default 0"}});
}

void manterIndiceIdMsg(Conexao& conexao, TSchemaBuilder& schema) {
    // A status names the sent row by the gateway's message id, a column of the installation.
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.IndiceIdMsg");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaWebhook());
    // Without ID_Msg no stamp is written, so a later call tries again.
    if (codigo == 0 || !schema.FieldExists(kFila, QStringLiteral("ID_Msg")))
        return;
    criarIndice(conexao, QStringLiteral("Index"), QStringLiteral("IX_QN_Whatsapp_Fila_ID_Msg"),
                QStringLiteral("ID_Msg, ID_Sessao"), QStringLiteral("ID_Msg Is Not Null"));
    schema.UpdateTable(codigo, carimbo);
}

} // namespace talvora
