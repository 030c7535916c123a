/*
 * Writes a received photo into one of three ERP photo tables, chosen by a TabelaFoto description.
 * Each public method passes its description to gravarFoto. gravarFoto finds the record by Codigo
 * together with any existing photo row, reads and checks the staged content, then updates that
 * photo row or inserts a new one. Table and column names are spliced into the SQL text from the
 * constants, while the filter, the content and the key are bound as parameters.
 */
#include "recebimento/FotosErp.h"

#include "recebimento/Base64Recebido.h"

namespace talvora {
namespace {

const FotosErp::TabelaFoto kProduto{"Prod_Serv", "Prod_Serv_Fotos", "Ordem_Prod_Serv", "Foto", "Posicao = 0"};
const FotosErp::TabelaFoto kCliente{"Cli_For", "Cli_For_Fotos", "Ordem_Cli_For", "Foto", ""};
const FotosErp::TabelaFoto kFuncionario{"Funcionarios", "Funcionarios_Fotos", "Ordem_Funcionario", "Imagem", ""};

// " and <condition>" for the statements of a product's main photo; nothing for the others.
QString eCondicao(const char* condicao, const char* prefixo = "") {
    // eCondicao("Posicao = 0", "F.") gives " and F.Posicao = 0 ", and an empty condition gives an
    // empty text.
    return *condicao ? QStringLiteral(" and %1%2 ").arg(QLatin1String(prefixo), QLatin1String(condicao)) : QString();
}

} // namespace

bool FotosErp::Gravar_Produto_Foto_Principal(const QString& pFiltro, const QString& pOrdem_Fila) {
    return gravarFoto(kProduto, pFiltro, pOrdem_Fila);
}

bool FotosErp::Gravar_Cliente_Foto(const QString& pFiltro, const QString& pOrdem_Fila) {
    return gravarFoto(kCliente, pFiltro, pOrdem_Fila);
}

bool FotosErp::Gravar_Funcionario_Foto(const QString& pFiltro, const QString& pOrdem_Fila) {
    return gravarFoto(kFuncionario, pFiltro, pOrdem_Fila);
}

bool FotosErp::gravarFoto(const TabelaFoto& t, const QString& pFiltro, const QString& pOrdem_Fila) {
    const QString registro = QLatin1String(t.registro), fotos = QLatin1String(t.fotos);
    const QString chave = QLatin1String(t.chave), conteudo = QLatin1String(t.conteudo);
    // The condition sits in the Left Join's On clause, not in Where, so a product without a main
    // photo still returns its row, with Ordem_Foto NULL.
    const QString juncao = eCondicao(t.posicao, "F.");
    QSqlQuery achado = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 R.Ordem, F.Ordem Ordem_Foto From M7_Real..%1 R "
                                    " Left Join M7_Real..%2 F On F.%3 = R.Ordem %4 Where R.Codigo = :pFiltro ")
                         .arg(registro, fotos, chave, juncao),
                     QStringLiteral(" Select R.Ordem, F.Ordem Ordem_Foto From M7_Real.%1 R "
                                    " Left Join M7_Real.%2 F On F.%3 = R.Ordem %4 Where R.Codigo = :pFiltro Limit 1 ")
                         .arg(registro, fotos, chave, juncao)),
        {{QStringLiteral("pFiltro"), pFiltro}});
    // No record with that Codigo: false, and the staging table is not read.
    if (!achado.next())
        return false;
    const QVariant ordem = achado.value(0);
    const bool temFoto = !achado.value(1).isNull();
    // finish ends the lookup's result before the write runs on the same connection.
    achado.finish();

    // Empty content returns false; content that is not base64 throws Erro naming the queue row.
    const QString foto = conteudoArmazenavel(filaBase64_.Fila_Base64(pOrdem_Fila), pOrdem_Fila);
    if (foto.isEmpty())
        return false;
    const bool posicao = *t.posicao != 0;
    // The update writes every photo row of the record that meets the condition; for a product,
    // only its Posicao 0 rows. A product insert adds Posicao 0, so the new row becomes its main
    // photo, for example "Insert Into M7_Real..Prod_Serv_Fotos (Ordem_Prod_Serv, Foto, Posicao)
    // Values (:Ordem, :Foto, 0)".
    const QString gravar = temFoto ? QStringLiteral(" Update M7_Real%1%2 Set %3 = :Foto Where %4 = :Ordem %5 ")
                                         .arg(conexao_.sql(QStringLiteral(".."), QStringLiteral(".")), fotos, conteudo,
                                              chave, eCondicao(t.posicao))
                                   : QStringLiteral(" Insert Into M7_Real%1%2 (%3, %4%5) Values (:Ordem, :Foto%6) ")
                                         .arg(conexao_.sql(QStringLiteral(".."), QStringLiteral(".")), fotos, chave,
                                              conteudo, posicao ? QStringLiteral(", Posicao") : QString(),
                                              posicao ? QStringLiteral(", 0") : QString());
    QSqlQuery gravado = conexao_.executar(gravar, {{QStringLiteral("Foto"), foto}, {QStringLiteral("Ordem"), ordem}});
    return gravado.numRowsAffected() > 0;
}

} // namespace talvora
