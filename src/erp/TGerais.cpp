/*
 * Runs the TGerais queries on the connection given at construction or on one passed in, using
 * Conexao::sql where the SQL Server and embedded texts differ. Lookups return text, and "-1", an
 * empty string or "R$ 0,00" stand for no row. Database failures reach the caller as Erro;
 * ExecuteQry shows a box first. Retorna_Valor shows a box before throwing AbortoSilencioso, while
 * TrocarOrdenacao throws it without one. The photo helpers decode and re-encode base64, and the
 * position swap runs inside one transaction.
 */
#include "erp/TGerais.h"

#include "comum/Erro.h"
#include "erp/FormatoPreco.h"

#include <QSqlError>
#include <QSysInfo>
#include <vector>

namespace talvora {
namespace {

// 76 characters per line is the line length of MIME base64.
constexpr qsizetype kLinhaBase64 = 76;

// The first column of the first row as text; empty without a row.
QString primeiroTexto(QSqlQuery&& q) {
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

TGerais::TGerais(Conexao& conexao, Avisos& avisos) : FConexao(conexao), avisos_(avisos) {}

QString TGerais::retornarFoto(const QString& O_Produto, const QString& Filtro) {
    QString sql = FConexao.sql(QStringLiteral(" Select Foto From M7_Real..Prod_Serv_Fotos "),
                               QStringLiteral(" Select Foto From M7_Real.Prod_Serv_Fotos "));
    sql += QStringLiteral(" Where Ordem_Prod_Serv = :O_Produto ");
    Parametros parametros{{QStringLiteral("O_Produto"), O_Produto}};
    // Filtro narrows to one Posicao only when it is given; without it the first photo comes back
    // in whatever order the database yields.
    if (!Filtro.isEmpty()) {
        sql += QStringLiteral(" and Posicao = :Filtro ");
        parametros.push_back({QStringLiteral("Filtro"), Filtro});
    }
    return primeiroTexto(FConexao.executar(sql, parametros));
}

std::optional<QStringList> TGerais::BuscaFotoBase64(const QString& O_Produto, const QString& Posicao) {
    // toLatin1 leaves base64 characters unchanged, and an absent photo and an empty stored text
    // both give no result.
    QByteArray guardado = retornarFoto(O_Produto, Posicao).toLatin1();
    if (guardado.isEmpty())
        return std::nullopt;
    // Stored photos may already be broken into lines; line breaks are no part of the data.
    for (const char quebra : {'\r', '\n', ' ', '\t'})
        guardado.replace(quebra, QByteArray());
    // With this option a stray character makes decoding fail instead of being skipped.
    const auto decodificado = QByteArray::fromBase64Encoding(guardado, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado)
        throw Erro(QStringLiteral("Foto do produto %1 não está em base64 válido").arg(O_Produto));
    // Decoding and re-encoding give one normalised text: 200 bytes become 268 characters, split
    // into lines of 76, 76, 76 and 40.
    const QString texto = QString::fromLatin1(decodificado.decoded.toBase64());
    QStringList linhas;
    for (qsizetype i = 0; i < texto.size(); i += kLinhaBase64)
        linhas << texto.mid(i, kLinhaBase64);
    return linhas;
}

bool TGerais::ExecuteQry(Conexao& Con, const QString& strQry) {
    try {
        Con.executar(strQry);
        return true;
    } catch (const Erro& e) {
        // The box is shown here and an Erro with the same message is thrown, so the caller still
        // unwinds; true comes back only on success.
        avisos_.mostrar(QStringLiteral("Erro: ") + e.mensagem(), Avisos::Icone::Erro);
        throw Erro(e.mensagem());
    }
}

QString TGerais::Retorna_O_C_N(Conexao& Con, const QString& Tabela, const QString& Condicao, const QString& Retornar) {
    // Retornar is aliased Campo and read by position. On SQL Server "Set DateFormat dmy" runs
    // first, so date literals in Condicao read day-month-year.
    const QString selecao = QStringLiteral(" Select ") + Retornar + QStringLiteral(" Campo  From ") + Tabela +
                            QStringLiteral("  Where ") + Condicao;
    QSqlQuery q = Con.executar(Con.sql(QStringLiteral(" Set DateFormat dmy; ") + selecao, selecao));
    // A row whose value is null gives an empty string, not "-1"; only a missing row gives "-1".
    return q.next() ? q.value(0).toString() : QStringLiteral("-1");
}

QString TGerais::Retorna_Valor(Conexao& Con, const QString& Tabela, const QString& Campo, const QString& Condicao,
                               const QString& Funcao) {
    if (Tabela.isEmpty() || Campo.isEmpty() || Funcao.isEmpty()) {
        avisos_.mostrar(QStringLiteral("Parâmetro(s) não informado!"));
        throw AbortoSilencioso();
    }
    // The name is upper-cased for both the check and the SQL, so "sum" runs as SUM(Campo).
    const QString funcao = Funcao.toUpper();
    static const QStringList agregados{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MAX"),
                                       QStringLiteral("MIN"), QStringLiteral("AVG")};
    if (!agregados.contains(funcao)) {
        avisos_.mostrar(QStringLiteral("Função Inválida!"));
        throw AbortoSilencioso();
    }
    QString sql =
        QStringLiteral(" Select ") + funcao + QLatin1Char('(') + Campo + QStringLiteral(") Valor  From ") + Tabela;
    if (!Condicao.isEmpty())
        sql += QStringLiteral("  Where ") + Condicao;
    const QString valor = primeiroTexto(Con.executar(sql));
    // An aggregate without grouping returns one row, so an empty result comes from a null, such as
    // SUM over no rows; COUNT over no rows gives "0".
    return valor.isEmpty() ? QStringLiteral("-1") : valor;
}

bool TGerais::Existe_Base(Conexao& Cx, const QString& Base) {
    QSqlQuery q = Cx.executar(
        Cx.sql(QStringLiteral(" Select Name From sys.databases Where Name = :Base "),
               QStringLiteral(" Select name From pragma_database_list Where name = :Base COLLATE SQLSERVER ")),
        {{QStringLiteral("Base"), Base}});
    return q.next();
}

QString TGerais::Nome_Servidor(Conexao& Cx) {
    // The embedded database lives on this computer.
    if (Cx.embutido())
        return QSysInfo::machineHostName();
    QSqlQuery q = Cx.executar(QStringLiteral("SELECT SERVERPROPERTY('ComputerNamePhysicalNetBIOS') Servidor"));
    // The column is read by its alias Servidor, and no row gives an empty name.
    return q.next() ? q.value(QStringLiteral("Servidor")).toString() : QString();
}

QString TGerais::Preco(const QString& O_Prod, const QString& O_Tabela) {
    // SQL Server formats in the session's language; the embedded database has no such formatting.
    QSqlQuery q = FConexao.executar(
        FConexao.sql(QStringLiteral(" Select Format(Preco, '#,###,###.00##') Preco  From M7_Real..Prod_Serv_Precos "
                                    " Where Ordem_Tabela_Preco = :O_Tabela and Ordem_Prod_Serv = :O_Prod "),
                     QStringLiteral(" Select Preco From M7_Real.Prod_Serv_Precos "
                                    " Where Ordem_Tabela_Preco = :O_Tabela and Ordem_Prod_Serv = :O_Prod ")),
        {{QStringLiteral("O_Tabela"), O_Tabela}, {QStringLiteral("O_Prod"), O_Prod}});
    if (!q.next())
        return QStringLiteral("R$ 0,00");
    const QVariant preco = q.value(0);
    // Only the embedded path formats here, and only a non-null price, since SQL Server's Format
    // already returns pt-BR text. A null price gives "R$ " with nothing after it.
    const QString texto =
        FConexao.embutido() && !preco.isNull() ? formatarPrecoPtBr(preco.toDouble()) : preco.toString();
    return QStringLiteral("R$ ") + texto;
}

QString TGerais::Busca_Filial(const QString& O_Filial, const QString& Campo) {
    const QString de =
        FConexao.sql(QStringLiteral(" From M7_Real..Filiais "), QStringLiteral(" From M7_Real.Filiais "));
    // Campo enters the select list unchanged; only O_Filial is bound.
    return primeiroTexto(
        FConexao.executar(QStringLiteral(" Select ") + Campo + de + QStringLiteral(" Where Ordem = :O_Filial "),
                          {{QStringLiteral("O_Filial"), O_Filial}}));
}

void TGerais::TrocarOrdenacao(const QString& Tabela, const QString& Chave, const QString& Campo, int Linha1,
                              int Linha2) {
    std::vector<std::pair<QVariant, int>> linhas;
    // Rows are ordered by Campo and then Chave, so ties in Campo still keep a fixed order and the
    // positions address the same rows each time.
    QSqlQuery q =
        FConexao.executar(QStringLiteral(" Select ") + Chave + QStringLiteral(", ") + Campo + QStringLiteral(" From ") +
                          Tabela + QStringLiteral(" Order By ") + Campo + QStringLiteral(", ") + Chave);
    while (q.next())
        linhas.emplace_back(q.value(0), q.value(1).toInt());
    const auto foraDaLista = [&linhas](int linha) { return linha < 1 || linha > int(linhas.size()); };
    // Positions are 1-based: with 5 rows 1 to 5 are valid, and 0 or 6 ends silently before any
    // change.
    if (foraDaLista(Linha1) || foraDaLista(Linha2))
        throw AbortoSilencioso();
    const auto& [chave1, valor1] = linhas[Linha1 - 1];
    const auto& [chave2, valor2] = linhas[Linha2 - 1];
    const QString atualizar = QStringLiteral(" Update ") + Tabela + QStringLiteral(" Set ") + Campo +
                              QStringLiteral(" = :valor Where ") + Chave + QStringLiteral(" = :chave ");
    // Both rows or neither: half a swap would leave two rows with the same position.
    QSqlDatabase banco = FConexao.banco();
    if (!banco.transaction())
        throw Erro(banco.lastError().text());
    try {
        // Each row takes the other's old value: if positions 3 and 5 hold 30 and 50, the first row
        // gets 50 and the second gets 30.
        FConexao.executar(atualizar, {{QStringLiteral("valor"), valor2}, {QStringLiteral("chave"), chave1}});
        FConexao.executar(atualizar, {{QStringLiteral("valor"), valor1}, {QStringLiteral("chave"), chave2}});
    } catch (...) {
        // Any failure rolls back the first update before rethrowing, so a swap is never left half
        // done.
        banco.rollback();
        throw;
    }
    if (!banco.commit()) {
        // The commit's error text is read before the rollback, so the thrown Erro carries the
        // commit failure's message.
        const QString mensagem = banco.lastError().text();
        banco.rollback();
        throw Erro(mensagem);
    }
}

} // namespace talvora
