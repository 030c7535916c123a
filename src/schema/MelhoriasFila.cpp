/*
 * Schema upkeep steps for the queue and its log, each guarded by its own stamp. StampStatusCode
 * gives a code for the stamp against a schema date; a code of 0 makes the step skip its work, and
 * UpdateTable with that code records the stamp after the work. The index steps share one shape:
 * check the stamp and that Erro exists, then issue one statement per backend through conexao.sql
 * (SQL Server form first, SQLite form second), then stamp. On SQLite the partial indexes take
 * their WHERE text from CondicoesFila, so the queue's own selections can use them.
 */
#include "schema/MelhoriasFila.h"

#include "schema/CondicoesFila.h"
#include "schema/TGerenciar_Tabelas.h"

namespace talvora {

void alargarErroLog(Conexao& conexao, TSchemaBuilder& schema) {
    // The embedded backend neither alters nor stamps, since SQLite keeps texts longer than the
    // declared width.
    if (conexao.embutido())
        return;
    const QString carimbo = QStringLiteral("QN_Whatsapp_Log.Erro");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaFila());
    if (codigo == 0)
        return;
    QString alteracao;
    {
        // The braces end this query before the ALTER below runs on the same connection.
        QSqlQuery q = conexao.executar(
            QStringLiteral("Select DATA_TYPE, CHARACTER_MAXIMUM_LENGTH From INFORMATION_SCHEMA.COLUMNS "
                           "Where TABLE_NAME = 'QN_Whatsapp_Log' And COLUMN_NAME = 'Erro'"));
        if (q.next()) {
            // The type is lowercased so the comparisons do not depend on the catalog's spelling.
            // Example: a column read as varchar with length 30 gets the Varchar(Max) alteration,
            // while a length of -1 gets none.
            const QString tipo = q.value(0).toString().toLower();
            // -1 is already Max; text and ntext have no width to widen.
            if ((tipo == QLatin1String("varchar") || tipo == QLatin1String("char")) && q.value(1).toInt() != -1)
                alteracao = QStringLiteral("Alter Table QN_Whatsapp_Log Alter Column Erro Varchar(Max)");
            else if ((tipo == QLatin1String("nvarchar") || tipo == QLatin1String("nchar")) && q.value(1).toInt() != -1)
                alteracao = QStringLiteral("Alter Table QN_Whatsapp_Log Alter Column Erro NVarchar(Max)");
        }
    }
    // The alteration stays empty when the column is already Max, of another type, or not found.
    // The stamp is still written, so the catalog is not read again at later starts.
    if (!alteracao.isEmpty())
        conexao.executar(alteracao);
    schema.UpdateTable(codigo, carimbo);
}

namespace {

// Date of the delivery bookkeeping: the columns below and the indexes' second form.
QDateTime dataSchemaEntrega() {
    return QDateTime::fromString(QStringLiteral("01/12/2026 00:00:00"), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

// Each column is handled on its own: one stamp, one CreateField and one UpdateTable, so one
// column's state never decides the other's.
void manterColunasEntrega(TSchemaBuilder& schema) {
    const QString fila = QStringLiteral("QN_Whatsapp_Fila");
    const std::pair<const char*, const char*> colunas[] = {{"Envio_Iniciado", "DateTime"},
                                                           {"Tentativas_Envio", "Int Default 0"}};
    for (const auto& [campo, tipo] : colunas) {
        const QString carimbo = fila + QLatin1Char('.') + QLatin1String(campo);
        const int codigo = schema.StampStatusCode(carimbo, dataSchemaEntrega());
        // A queue dropped and created again since the stamp needs the column again.
        if (codigo == 0 && schema.FieldExists(fila, QLatin1String(campo)))
            continue;
        schema.CreateField(fila, QLatin1String(campo), QLatin1String(tipo));
        schema.UpdateTable(codigo, carimbo);
    }
}

// Builds the due-rows index on SQL Server. On SQLite it drops that index's old form and creates
// the two partial indexes in the current database.
void manterIndicesFila(Conexao& conexao, TSchemaBuilder& schema) {
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.Indices");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaEntrega());
    // A missing Erro returns without stamping, so the step is tried again at a later start.
    if (codigo == 0 || !schema.FieldExists(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Erro")))
        return;
    // The SQLite statements name the index as banco.index, which places it in the attached
    // database that holds the queue.
    const QString banco = conexao.bancoAtual();
    conexao.executar(conexao.sql(
        QStringLiteral("If Not Exists (Select 1 From sys.indexes Where name = 'IX_QN_Whatsapp_Fila_Devidas' "
                       "And object_id = Object_Id('QN_Whatsapp_Fila')) "
                       "Create Index IX_QN_Whatsapp_Fila_Devidas On QN_Whatsapp_Fila "
                       "(Data_Enviado, Prioridade, Data_Agendado)"),
        // The first form of this index compared Erro and Data_Enviado without trimming: replaced.
        QStringLiteral("DROP INDEX IF EXISTS %1.IX_QN_Whatsapp_Fila_Devidas").arg(banco)));
    // Prioridade >= 0 belongs to the index's WHERE, so only a selection that holds this term as
    // well as kAbertaSqlite can use the index.
    if (conexao.embutido()) {
        conexao.executar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.IX_QN_Whatsapp_Fila_Abertas ON QN_Whatsapp_Fila "
                                        "(Prioridade, Data_Agendado) WHERE %2 and Prioridade >= 0")
                             .arg(banco, kAbertaSqlite));
        // Both conditions together keep only open rows whose due time is not in the stored text
        // form, keyed by Ordem.
        conexao.executar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.IX_QN_Whatsapp_Fila_DataIrregular ON "
                                        "QN_Whatsapp_Fila (Ordem) WHERE %2 and %3")
                             .arg(banco, kAbertaSqlite, kDataIrregularSqlite));
    }
    schema.UpdateTable(codigo, carimbo);
}

// Drops and recreates the index on both backends, so a database holding the first form gets the
// new one. The stamp then keeps this from running again.
void manterIndiceValidar(Conexao& conexao, TSchemaBuilder& schema) {
    // The first form of this index (stamp "QN_Whatsapp_Fila.Indices") kept every disregarded received row, which
    // the interpreter then read past on every tick: replaced.
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.IndiceValidar");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaEntrega());
    if (codigo == 0 || !schema.FieldExists(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Erro")))
        return;
    const QString banco = conexao.bancoAtual();
    conexao.executar(
        conexao.sql(QStringLiteral("If Exists (Select 1 From sys.indexes Where name = 'IX_QN_Whatsapp_Fila_Validar' "
                                   "And object_id = Object_Id('QN_Whatsapp_Fila')) "
                                   "Drop Index IX_QN_Whatsapp_Fila_Validar On QN_Whatsapp_Fila"),
                    QStringLiteral("DROP INDEX IF EXISTS %1.IX_QN_Whatsapp_Fila_Validar").arg(banco)));
    // SQL Server: Rotina_Origem in the key, so the disregarded rows ("-1") lie outside the three ranges sought.
    conexao.executar(conexao.sql(
        QStringLiteral("Create Index IX_QN_Whatsapp_Fila_Validar On QN_Whatsapp_Fila "
                       "(Interpretar, Data_Agendado, Data_Enviado, Rotina_Origem, Prioridade, Data_Solicitacao)"),
        QStringLiteral("CREATE INDEX %1.IX_QN_Whatsapp_Fila_Validar ON QN_Whatsapp_Fila (Prioridade, Data_Solicitacao) "
                       "WHERE %2")
            .arg(banco, kAguardandoValidacao)));
    schema.UpdateTable(codigo, carimbo);
}

// This step also needs Tentativas_Envio, since one of its indexes is built on it; without that
// column it waits like the others.
void manterIndicesResumo(Conexao& conexao, TSchemaBuilder& schema) {
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.IndicesResumo");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaEntrega());
    const QString fila = QStringLiteral("QN_Whatsapp_Fila");
    if (codigo == 0 || !schema.FieldExists(fila, QStringLiteral("Erro")) ||
        !schema.FieldExists(fila, QStringLiteral("Tentativas_Envio")))
        return;
    const QString banco = conexao.bancoAtual();
    // criar writes one statement per backend: on SQL Server a sys.indexes existence check, on
    // SQLite IF NOT EXISTS plus an optional WHERE built from condicao, which the SQL Server form
    // ignores. Example: condicao "Data_Enviado Is Not Null" gives "CREATE INDEX IF NOT EXISTS
    // banco.IX_QN_Whatsapp_Fila_Enviado ON QN_Whatsapp_Fila (Data_Enviado) WHERE Data_Enviado Is
    // Not Null".
    const auto criar = [&](const QString& nome, const QString& tabela, const QString& colunas,
                           const QString& condicao) {
        conexao.executar(conexao.sql(
            QStringLiteral(
                "If Not Exists (Select 1 From sys.indexes Where name = '%1' And object_id = Object_Id('%2')) "
                "Create Index %1 On %2 (%3)")
                .arg(nome, tabela, colunas),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)%5")
                .arg(banco, nome, tabela, colunas,
                     condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao)));
    };
    // Partial on SQLite: a full one would draw the interpreter's "Data_Enviado Is Null" away from its own index.
    criar(QStringLiteral("IX_QN_Whatsapp_Fila_Enviado"), fila, QStringLiteral("Data_Enviado"),
          QStringLiteral("Data_Enviado Is Not Null"));
    // An empty condition yields a full index on both backends.
    criar(QStringLiteral("IX_QN_Whatsapp_Fila_Contagem"), fila, QStringLiteral("Tentativas_Envio"), QString());
    // The log's index goes into the same current database as the queue's.
    criar(QStringLiteral("IX_QN_Whatsapp_Log_Data_Hora"), QStringLiteral("QN_Whatsapp_Log"),
          QStringLiteral("Data_Hora"), QString());
    // These two are created only on the embedded backend, since their use rests on the WHERE that
    // the SQL Server form leaves out.
    if (conexao.embutido()) {
        criar(QStringLiteral("IX_QN_Whatsapp_Fila_Pendentes"), fila,
              QStringLiteral("Prioridade, Data_Agendado, Rotina_Origem, Interpretar, Tentativas_Envio, "
                             "Data_Enviado, Erro"),
              kAbertaSqlite);
        criar(QStringLiteral("IX_QN_Whatsapp_Fila_Falhas"), fila, QStringLiteral("Erro, Data_Enviado"), kFalhaSqlite);
    }
    schema.UpdateTable(codigo, carimbo);
}

// SQL Server gets no statement here, but once Erro exists the stamp is written on both backends.
void manterIndiceListaErros(Conexao& conexao, TSchemaBuilder& schema) {
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.IndiceListaErros");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaEntrega());
    if (codigo == 0 || !schema.FieldExists(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Erro")))
        return;
    if (conexao.embutido())
        conexao.executar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.IX_QN_Whatsapp_Fila_ListaErros ON "
                                        "QN_Whatsapp_Fila (Ordem) WHERE %2")
                             .arg(conexao.bancoAtual(), kFalhaSqlite));
    schema.UpdateTable(codigo, carimbo);
}

} // namespace talvora
