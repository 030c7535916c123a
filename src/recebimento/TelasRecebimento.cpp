/*
 * Stores received files for two ERP screens. For screen 90 it finds the sale, makes the queued
 * content storable, inserts the receipt row and then hands the same content to DocumentoErp as a
 * document of that sale. For screen 132 it turns the queued Base64 into JPEG bytes and inserts an
 * image comment and a text comment, each on its own, so one may be stored without the other. Every
 * statement carries a SQL Server text and an embedded-database text chosen by conexao_.sql.
 */
#include "recebimento/TelasRecebimento.h"

#include "comum/Erro.h"
#include "recebimento/Base64Recebido.h"
#include "recebimento/ImagemJpeg.h"

namespace talvora {
namespace {

// The operations of a sale that may get a delivery receipt; SQL Server's collation ignores case and trailing
// blanks, the embedded database compares through the collation registered for it.
const QString kOperacoesTsql = QStringLiteral(" M.Tipo_Operacao In ('VND', 'GRS', 'VPC', 'VEF') ");
const QString kOperacoesSqlite = QStringLiteral(" M.Tipo_Operacao COLLATE SQLSERVER In ('VND', 'GRS', 'VPC', 'VEF') ");

} // namespace

// Each branch leaves its statement ending in "and " so the operation filter can be appended; an
// unknown pCampoBusca returns empty without querying.
QString TelasRecebimento::movimentoDoCanhoto(const QString& pCampoBusca, const QString& pFiltro,
                                             const QString& pOrdem_Filial) {
    QString tsql, sqlite;
    // pFiltro is always bound; pOrdem_Filial is added only for the searches whose text uses it.
    Parametros parametros{{QStringLiteral("pFiltro"), pFiltro}};
    if (pCampoBusca == QLatin1String("Ordem")) {
        // The search by Ordem has no branch condition, so a sale of any branch is found.
        tsql = QStringLiteral(" Select top 1 M.Ordem From M7_Real..Movimento M Where M.Ordem = :pFiltro and ");
        sqlite = QStringLiteral(" Select M.Ordem From M7_Real.Movimento M Where M.Ordem = :pFiltro and ");
    } else if (pCampoBusca == QLatin1String("Sequencia")) {
        // The join to Filiais matches F.Ordem to the movement's branch, so the branch condition
        // falls on M.Ordem_Filial.
        tsql = QStringLiteral(" Select top 1 M.Ordem From M7_Real..Movimento M "
                              " Inner Join M7_Real..Filiais F On F.Ordem = M.Ordem_Filial "
                              " Where F.Ordem = :pOrdem_Filial and M.Sequencia = :pFiltro and ");
        sqlite = QStringLiteral(" Select M.Ordem From M7_Real.Movimento M "
                                " Inner Join M7_Real.Filiais F On F.Ordem = M.Ordem_Filial "
                                " Where F.Ordem = :pOrdem_Filial and M.Sequencia = :pFiltro and ");
        parametros.push_back({QStringLiteral("pOrdem_Filial"), pOrdem_Filial});
    } else if (pCampoBusca == QLatin1String("Nota")) {
        tsql = QStringLiteral(" Select top 1 M.Ordem From M7_Real..Movimento M "
                              " Inner Join M7_Real..Movimento_Documentos_Fiscais D On D.Ordem_Movimento = M.Ordem "
                              " Where M.Ordem_Filial = :pOrdem_Filial and D.Numero = :pFiltro and ");
        sqlite = QStringLiteral(" Select M.Ordem From M7_Real.Movimento M "
                                " Inner Join M7_Real.Movimento_Documentos_Fiscais D On D.Ordem_Movimento = M.Ordem "
                                " Where M.Ordem_Filial = :pOrdem_Filial and D.Numero = :pFiltro and ");
        parametros.push_back({QStringLiteral("pOrdem_Filial"), pOrdem_Filial});
    } else {
        return {};
    }
    QSqlQuery q = conexao_.executar(
        conexao_.sql(tsql + kOperacoesTsql, sqlite + kOperacoesSqlite + QStringLiteral("Limit 1 ")), parametros);
    // No row or a null Ordem both give empty, which the caller reads as no sale found.
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

bool TelasRecebimento::Gravar_Tela_90_Canhoto(const QString& pCampoBusca, const QDateTime& pData_Hora,
                                              const QString& pFiltro, const QString& PNome, const QString& pFone,
                                              const QString& pOrdem_Fila, const QString& pOrdem_Filial,
                                              const TValoresBase& pValores) {
    const QString movimento = movimentoDoCanhoto(pCampoBusca, pFiltro, pOrdem_Filial);
    if (movimento.isEmpty())
        return false;
    // Empty content stops before any insert, so no receipt row exists without a file.
    const QString conteudo = conteudoArmazenavel(filaBase64_.Fila_Base64(pOrdem_Fila), pOrdem_Fila);
    if (conteudo.isEmpty())
        return false;
    QSqlQuery canhoto = conexao_.executar(
        conexao_.sql(
            QStringLiteral(" Insert Into QN_Principal..QN_90_Canhoto "
                           " (Ordem_Filial, Pedido, Arquivo, Nome_Fone, Data_Hora, Ordem_Movimento) "
                           " Values (:pOrdem_Filial, :pFiltro, :Arquivo, :Nome_Fone, :pData_Hora, :Ordem_Movimento) "),
            QStringLiteral(" Insert Into QN_Principal.QN_90_Canhoto "
                           " (Ordem_Filial, Pedido, Arquivo, Nome_Fone, Data_Hora, Ordem_Movimento) "
                           " Values (:pOrdem_Filial, :pFiltro, :Arquivo, :Nome_Fone, :pData_Hora, :Ordem_Movimento) ")),
        {{QStringLiteral("pOrdem_Filial"), pOrdem_Filial},
         {QStringLiteral("pFiltro"), pFiltro},
         {QStringLiteral("Arquivo"), conteudo},
         {QStringLiteral("Nome_Fone"), PNome + QLatin1Char(' ') + pFone},
         {QStringLiteral("pData_Hora"), pData_Hora},
         {QStringLiteral("Ordem_Movimento"), movimento.toLongLong()}});
    // When the receipt row was not stored, the document is not attempted.
    if (canhoto.numRowsAffected() < 1)
        return false;
    // The two arguments before the movement are both passed as "0"; the result counts as stored
    // only when the call returns above zero.
    const QString nenhum = QStringLiteral("0");
    return documento_.Gravar_arquivo_documento(pOrdem_Fila, nenhum, nenhum, movimento, conteudo, pValores) > 0;
}

// True whenever executar returns without throwing Erro; other exception types are not caught here.
bool TelasRecebimento::inserirNoCard(const QString& tsql, const QString& sqlite, const Parametros& parametros) {
    try {
        conexao_.executar(conexao_.sql(tsql, sqlite), parametros);
        return true;
    } catch (const Erro& e) {
        // The failure is shown with the error icon and the caller goes on to its next insert.
        avisos_.mostrar(QStringLiteral("Erro: ") + e.mensagem(), Avisos::Icone::Erro);
        return false;
    }
}

bool TelasRecebimento::Gravar_Imagem_Fixa_Tela_132_Cards(const QString& pCampoBusca, const QDateTime& /*pData_Hora*/,
                                                         const QString& pFiltro, const QString& PNome,
                                                         const QString& pFone, const QString& pOrdem_Fila,
                                                         const TValoresBase& /*pValores*/) {
    // The queue is read before the search field is checked.
    const QString conteudo = filaBase64_.Fila_Base64(pOrdem_Fila);
    // Any search field other than "Numero" stores nothing and returns false.
    if (conteudo.isEmpty() || pCampoBusca != QLatin1String("Numero"))
        return false;
    const QByteArray jpeg = Base64ToJpegStream(conteudo);
    // The image row: Existe_Arquivo 1, fixed name 'Print' with extension 'jpeg', the card's number
    // from pFiltro as Ordem_Registro, user 0, screen 132 and subscreen 2.
    const bool imagem = inserirNoCard(
        QStringLiteral(" Insert Into QN_Principal..QN_Comentarios (Existe_Arquivo, Arquivo, Nome_Arquivo, "
                       " Extensao_Arquivo, Ordem_Registro, Ordem_Usuario, Tela, SubTela) "
                       " Values (1, :Arquivo, 'Print', 'jpeg', :pFiltro, 0, 132, 2) "),
        QStringLiteral(" Insert Into QN_Principal.QN_Comentarios (Existe_Arquivo, Arquivo, Nome_Arquivo, "
                       " Extensao_Arquivo, Ordem_Registro, Ordem_Usuario, Tela, SubTela) "
                       " Values (1, :Arquivo, 'Print', 'jpeg', :pFiltro, 0, 132, 2) "),
        {{QStringLiteral("Arquivo"), jpeg}, {QStringLiteral("pFiltro"), pFiltro}});
    // Lines separated by CRLF: a bold heading, the appointment number, the sender's name and
    // phone.
    const QString comentario = QStringLiteral("*Foto recebida via Whatsapp* \r\n\r\nAgendamento Numero: ") + pFiltro +
                               QStringLiteral("\r\nEnviado por: ") + PNome + QStringLiteral("\r\nFone: ") + pFone;
    // Runs even when the image insert failed, so the card can get the text without the picture.
    const bool texto = inserirNoCard(
        QStringLiteral(" Insert Into QN_Principal..QN_Comentarios (Existe_Arquivo, Ordem_Registro, Ordem_Usuario, "
                       " Tela, SubTela, Comentario) Values (0, :pFiltro, 0, 132, 2, :Comentario) "),
        QStringLiteral(" Insert Into QN_Principal.QN_Comentarios (Existe_Arquivo, Ordem_Registro, Ordem_Usuario, "
                       " Tela, SubTela, Comentario) Values (0, :pFiltro, 0, 132, 2, :Comentario) "),
        {{QStringLiteral("pFiltro"), pFiltro}, {QStringLiteral("Comentario"), comentario}});
    // False only when both inserts failed.
    return imagem || texto;
}

} // namespace talvora
