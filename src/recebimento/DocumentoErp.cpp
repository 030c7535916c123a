/*
 * Stores a received file as a document row plus an owner row in the ERP tables. classificar picks
 * the document kind and the stream code from the file's type. Gravar_arquivo_documento inserts the
 * document, reads back its generated Ordem, and uses that value as the key of the owner row, so
 * the two inserts must run in this order on the same connection.
 */
#include "recebimento/DocumentoErp.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

struct Classificacao {
    QString tipoDocumento;
    QString tipoStream;
};

// The extension is tested before the format, and both are compared exactly. "application/pdf"
// gives T/512, "text/plain" gives T/1, and anything else, such as "image/png", gives I/9999.
Classificacao classificar(const TValoresBase& valores) {
    if (valores.Extensao == QLatin1String("pdf"))
        return {QStringLiteral("T"), QStringLiteral("512")};
    if (valores.Formato == QLatin1String("text"))
        return {QStringLiteral("T"), QStringLiteral("1")};
    return {QStringLiteral("I"), QStringLiteral("9999")};
}

} // namespace

int DocumentoErp::Gravar_arquivo_documento(const QString& pOrdem_Fila, const QString& pOrdem_Prod_Serv,
                                           const QString& pOrdem_Cli_For, const QString& pOrdem_Movimento,
                                           const QString& pArquivo, const TValoresBase& pValores) {
    const Classificacao tipo = classificar(pValores);
    QString titulo = pValores.Nome;
    QString nomeArquivo = pValores.Nome + pValores.Extensao;
    // A nameless file from queue row 57, whatever its type, is titled "Whatsapp 57" and named
    // "Whatsapp_57.png".
    if (pValores.Nome == QLatin1String("undefined")) {
        titulo = QStringLiteral("Whatsapp ") + pOrdem_Fila;
        nomeArquivo = QStringLiteral("Whatsapp_") + pOrdem_Fila + QStringLiteral(".png");
    }

    // On SQL Server the new Ordem is collected through Output into a table variable and then
    // selected; NoCount On keeps row-count messages out of the results. SQLite uses Returning
    // instead. Both forms yield one row holding the new key. Ordem_Area 0, Tipo 'O' and Recebido 1
    // are fixed values. toLongLong turns "0", and any non-numeric text, into 0.
    QSqlQuery documento = conexao_.executar(
        conexao_.sql(
            QStringLiteral(
                " Set NoCount On; Declare @Inseridos Table (Ordem Int); "
                " Insert Into M7_Docs..Documentos (Ordem_Area, Ordem_Prod_Serv, Ordem_Cli_For, Ordem_Movimento, "
                " Tipo_Documento, Titulo, Tipo, Recebido, Nome_Arquivo, Arquivo, Tipo_Stream) "
                " Output Inserted.Ordem Into @Inseridos "
                " Values (0, :pOrdem_Prod_Serv, :pOrdem_Cli_For, :pOrdem_Movimento, :Tipo_Documento, :Titulo, 'O', 1, "
                " :Nome_Arquivo, :Arquivo, :Tipo_Stream); "
                " Select Ordem From @Inseridos "),
            QStringLiteral(
                " Insert Into M7_Docs.Documentos (Ordem_Area, Ordem_Prod_Serv, Ordem_Cli_For, Ordem_Movimento, "
                " Tipo_Documento, Titulo, Tipo, Recebido, Nome_Arquivo, Arquivo, Tipo_Stream) "
                " Values (0, :pOrdem_Prod_Serv, :pOrdem_Cli_For, :pOrdem_Movimento, :Tipo_Documento, :Titulo, 'O', 1, "
                " :Nome_Arquivo, :Arquivo, :Tipo_Stream) "
                " Returning Ordem ")),
        {{QStringLiteral("pOrdem_Prod_Serv"), pOrdem_Prod_Serv.toLongLong()},
         {QStringLiteral("pOrdem_Cli_For"), pOrdem_Cli_For.toLongLong()},
         {QStringLiteral("pOrdem_Movimento"), pOrdem_Movimento.toLongLong()},
         {QStringLiteral("Tipo_Documento"), tipo.tipoDocumento},
         {QStringLiteral("Titulo"), titulo},
         {QStringLiteral("Nome_Arquivo"), nomeArquivo},
         {QStringLiteral("Arquivo"), pArquivo},
         {QStringLiteral("Tipo_Stream"), tipo.tipoStream}});
    // Without the new key the owner row cannot be written, so the method throws instead of going
    // on.
    if (!documento.next())
        throw Erro(QStringLiteral("O documento inserido não devolveu sua Ordem"));
    const QVariant ordemDocumento = documento.value(0);
    // finish ends this query's result before the owner insert runs on the same connection.
    documento.finish();

    QSqlQuery dono = conexao_.executar(
        conexao_.sql(QStringLiteral(" Insert Into M7_Real..Documento_Funcionarios (Ordem_Documento, Dono) "
                                    " Values (:Ordem_Documento, 1) "),
                     QStringLiteral(" Insert Into M7_Real.Documento_Funcionarios (Ordem_Documento, Dono) "
                                    " Values (:Ordem_Documento, 1) ")),
        {{QStringLiteral("Ordem_Documento"), ordemDocumento}});
    // The caller treats a count above 0 as stored.
    return dono.numRowsAffected();
}

} // namespace talvora
