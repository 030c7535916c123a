/*
 * Stores a received file as an ERP document linked to a product, a client, a movement or a service
 * order's movement. Each public method looks up the record's key through chave with a
 * dialect-specific query. gravar then reads the staged base64 content, checks it, and hands it to
 * DocumentoErp with the key in the one link column that matches and "0" in the other two. A
 * missing record or empty content yields false without writing; content that is not base64 throws
 * Erro from conteudoArmazenavel.
 */
#include "recebimento/DocumentosDestino.h"

#include "recebimento/Base64Recebido.h"

namespace talvora {

QString DocumentosDestino::chave(const QString& tsql, const QString& sqlite, const Parametros& parametros) {
    QSqlQuery q = conexao_.executar(conexao_.sql(tsql, sqlite), parametros);
    // A NULL first column gives an empty key, the same as no row, so gravar treats both cases as
    // not found.
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

bool DocumentosDestino::gravar(Vinculo vinculo, const QString& chave, const QString& pOrdem_Fila,
                               const TValoresBase& pValores) {
    // The key is checked before the staging row is read, so a record that is not found costs no
    // content read.
    if (chave.isEmpty())
        return false;
    const QString conteudo = conteudoArmazenavel(filaBase64_.Fila_Base64(pOrdem_Fila), pOrdem_Fila);
    if (conteudo.isEmpty())
        return false;
    // For Vinculo::Cliente with key "812", for example, the links passed are "0", "812", "0".
    const QString nenhum = QStringLiteral("0");
    // True only when the owner insert affected a row.
    return documento_.Gravar_arquivo_documento(pOrdem_Fila, vinculo == Vinculo::Produto ? chave : nenhum,
                                               vinculo == Vinculo::Cliente ? chave : nenhum,
                                               vinculo == Vinculo::Movimento ? chave : nenhum, conteudo, pValores) > 0;
}

bool DocumentosDestino::Gravar_Produto_Documento(const QString& pFiltro, const QString& pOrdem_Fila,
                                                 const TValoresBase& pValores) {
    // When several products share a Codigo, only the first row returned counts; the same holds for
    // clients below.
    const QString ordem = chave(QStringLiteral(" Select top 1 Ordem From M7_Real..Prod_Serv Where Codigo = :pFiltro "),
                                QStringLiteral(" Select Ordem From M7_Real.Prod_Serv Where Codigo = :pFiltro Limit 1 "),
                                {{QStringLiteral("pFiltro"), pFiltro}});
    return gravar(Vinculo::Produto, ordem, pOrdem_Fila, pValores);
}

bool DocumentosDestino::Gravar_Cliente_Documento(const QString& pFiltro, const QString& pOrdem_Fila,
                                                 const TValoresBase& pValores) {
    const QString ordem = chave(QStringLiteral(" Select top 1 Ordem From M7_Real..Cli_For Where Codigo = :pFiltro "),
                                QStringLiteral(" Select Ordem From M7_Real.Cli_For Where Codigo = :pFiltro Limit 1 "),
                                {{QStringLiteral("pFiltro"), pFiltro}});
    return gravar(Vinculo::Cliente, ordem, pOrdem_Fila, pValores);
}

bool DocumentosDestino::Gravar_Movimento_Documento(const QString& pFiltro, const QString& pOrdem_Fila,
                                                   const QString& Ordem_Filial, const TValoresBase& pValores) {
    // A movement is matched by branch and Sequencia together, both bound as text.
    const QString ordem = chave(QStringLiteral(" Select top 1 Ordem From M7_Real..Movimento "
                                               " Where Ordem_Filial = :Ordem_Filial and Sequencia = :pFiltro "),
                                QStringLiteral(" Select Ordem From M7_Real.Movimento "
                                               " Where Ordem_Filial = :Ordem_Filial and Sequencia = :pFiltro Limit 1 "),
                                {{QStringLiteral("Ordem_Filial"), Ordem_Filial}, {QStringLiteral("pFiltro"), pFiltro}});
    return gravar(Vinculo::Movimento, ordem, pOrdem_Fila, pValores);
}

bool DocumentosDestino::Gravar_OS_Documento(const QString& pFiltro, const QString& pOrdem_Fila,
                                            const QString& Ordem_Filial, const TValoresBase& pValores) {
    // The key taken is the order's Ordem_Movimento. The join to Movimento exists only to test the
    // branch, so the document is stored as a movement document.
    const QString ordem =
        chave(QStringLiteral(" Select top 1 OS.Ordem_Movimento From M7_Real..Movimento_Ordem_Servico OS "
                             " Inner Join M7_Real..Movimento M On M.Ordem = OS.Ordem_Movimento "
                             " Where OS.Numero = :pFiltro and M.Ordem_Filial = :Ordem_Filial "),
              QStringLiteral(" Select OS.Ordem_Movimento From M7_Real.Movimento_Ordem_Servico OS "
                             " Inner Join M7_Real.Movimento M On M.Ordem = OS.Ordem_Movimento "
                             " Where OS.Numero = :pFiltro and M.Ordem_Filial = :Ordem_Filial Limit 1 "),
              {{QStringLiteral("pFiltro"), pFiltro}, {QStringLiteral("Ordem_Filial"), Ordem_Filial}});
    return gravar(Vinculo::Movimento, ordem, pOrdem_Fila, pValores);
}

} // namespace talvora
