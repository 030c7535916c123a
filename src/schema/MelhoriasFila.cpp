#include "schema/MelhoriasFila.h"

#include "schema/TGerenciar_Tabelas.h"

namespace talvora {

void alargarErroLog(Conexao& conexao, TSchemaBuilder& schema) {
    if (conexao.embutido())
        return;
    const QString carimbo = QStringLiteral("QN_Whatsapp_Log.Erro");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaFila());
    if (codigo == 0)
        return;
    QString alteracao;
    {
        QSqlQuery q = conexao.executar(
            QStringLiteral("Select DATA_TYPE, CHARACTER_MAXIMUM_LENGTH From INFORMATION_SCHEMA.COLUMNS "
                           "Where TABLE_NAME = 'QN_Whatsapp_Log' And COLUMN_NAME = 'Erro'"));
        if (q.next()) {
            const QString tipo = q.value(0).toString().toLower();
            // -1 is already Max; text and ntext have no width to widen.
            if ((tipo == QLatin1String("varchar") || tipo == QLatin1String("char")) && q.value(1).toInt() != -1)
                alteracao = QStringLiteral("Alter Table QN_Whatsapp_Log Alter Column Erro Varchar(Max)");
            else if ((tipo == QLatin1String("nvarchar") || tipo == QLatin1String("nchar")) && q.value(1).toInt() != -1)
                alteracao = QStringLiteral("Alter Table QN_Whatsapp_Log Alter Column Erro NVarchar(Max)");
        }
    }
    if (!alteracao.isEmpty())
        conexao.executar(alteracao);
    schema.UpdateTable(codigo, carimbo);
}

void manterIndicesFila(Conexao& conexao, TSchemaBuilder& schema) {
    const QString carimbo = QStringLiteral("QN_Whatsapp_Fila.Indices");
    const int codigo = schema.StampStatusCode(carimbo, dataSchemaFila());
    if (codigo == 0 || !schema.FieldExists(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Erro")))
        return;
    const QString banco = conexao.bancoAtual();
    conexao.executar(conexao.sql(
        QStringLiteral("If Not Exists (Select 1 From sys.indexes Where name = 'IX_QN_Whatsapp_Fila_Devidas' "
                       "And object_id = Object_Id('QN_Whatsapp_Fila')) "
                       "Create Index IX_QN_Whatsapp_Fila_Devidas On QN_Whatsapp_Fila "
                       "(Data_Enviado, Prioridade, Data_Agendado)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1.IX_QN_Whatsapp_Fila_Devidas ON QN_Whatsapp_Fila "
                       "(Prioridade, Data_Agendado) WHERE (Data_Enviado Is Null or Data_Enviado = '') "
                       "and (Erro Is Null or Erro = '') and Prioridade >= 0")
            .arg(banco)));
    conexao.executar(conexao.sql(
        QStringLiteral("If Not Exists (Select 1 From sys.indexes Where name = 'IX_QN_Whatsapp_Fila_Validar' "
                       "And object_id = Object_Id('QN_Whatsapp_Fila')) "
                       "Create Index IX_QN_Whatsapp_Fila_Validar On QN_Whatsapp_Fila "
                       "(Interpretar, Data_Agendado, Data_Enviado, Prioridade, Data_Solicitacao)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1.IX_QN_Whatsapp_Fila_Validar ON QN_Whatsapp_Fila "
                       "(Prioridade, Data_Solicitacao) WHERE Interpretar = 1 and Data_Agendado Is Null "
                       "and Data_Enviado Is Null")
            .arg(banco)));
    schema.UpdateTable(codigo, carimbo);
}

} // namespace talvora
