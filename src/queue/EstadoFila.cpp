/*
 * Builds the operator's queue summary from aggregate queries on one connection, each written for
 * both SQL Server and the embedded SQLite through conexao.sql. ler() reads the database clock
 * first, then the counts by state, the last send, the sessions' pacing, the last hour's failures,
 * whether the service lock is held and the webhook figures; contagens() runs only the counts. Sent
 * rows are never counted directly: they are what remains of the total once every other state is
 * subtracted.
 */
#include "queue/EstadoFila.h"

#include "db/DataHora.h"
#include "db/TravaServico.h"
#include "queue/ContagemAbertas.h"
#include "schema/CondicoesFila.h"

namespace talvora {
namespace {

// The state of an open row on SQL Server, which reads GetDate() once per statement; the first that holds wins,
// and "due" is the dispatcher's own condition. The embedded database counts the same states over index ranges
// (contarAbertasPorFaixas): there a Case over every open row took seconds on a backlog.
const QString kEstadoAberta = QStringLiteral("Case When Data_Agendado < GetDate() and Prioridade >= 0 Then 1 "
                                             "When Rotina_Origem = '-1' Then 2 "
                                             "When Coalesce(Interpretar, 0) = 1 and Data_Agendado Is Null Then 3 "
                                             "When Prioridade Is Null or Data_Agendado Is Null Then 4 "
                                             "When Prioridade < 0 Then 5 "
                                             "When Coalesce(Tentativas_Envio, 0) > 0 Then 6 "
                                             "Else 7 End");

// The first column of the first row; a query that returns no row counts as 0.
qint64 contagem(Conexao& conexao, const QString& sql) {
    QSqlQuery q = conexao.executar(sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

// The clock is kept as the database returned it, not parsed, so the embedded counts compare rows
// with exactly that value; an empty QVariant when the query yields no row.
QVariant EstadoFila::relogioDoBanco() {
    QSqlQuery q = conexao_.executar(QStringLiteral("Select GetDate()"));
    return q.next() ? q.value(0) : QVariant();
}

ResumoFila::Contagens EstadoFila::contagens() {
    ResumoFila::Contagens linhas;
    contar(linhas, relogioDoBanco());
    return linhas;
}

// The clock is read once, and the same value is both shown as `agora` and given to the counts, so
// on the embedded database the shown time is the moment the due rows were judged.
ResumoFila EstadoFila::ler() {
    ResumoFila resumo;
    const QVariant agora = relogioDoBanco();
    resumo.agora = lerDataHora(agora);
    contar(resumo.linhas, agora);
    resumo.ultimoEnvio = ultimoEnvio();
    resumo.sessoes = sessoes();
    falhasUltimaHora(resumo);
    resumo.despachanteAtivo = TravaServico::emUso(conexao_);
    resumo.webhook = ResumoWebhook::ler(conexao_);
    return resumo;
}

void EstadoFila::contar(ResumoFila::Contagens& linhas, const QVariant& agora) {
    // The embedded database counts over index ranges against `agora`; SQL Server evaluates the
    // Case with its own GetDate() inside the statement.
    if (conexao_.embutido()) {
        contarAbertasPorFaixas(conexao_, agora, linhas);
    } else {
        QSqlQuery q = conexao_.executar(
            QStringLiteral("Select Estado, Count(*) From (Select %1 Estado From QN_Principal..QN_Whatsapp_Fila "
                           "Where %2) Abertas Group By Estado")
                .arg(kEstadoAberta, kAbertaSqlServer));
        // Indexed by the Case's number minus one, so this order must follow kEstadoAberta's When
        // clauses. Example: an open row with Data_Agendado set, Prioridade -2, Interpretar 0 and
        // another code fails clauses 1 to 4 and gets 5, landing in prioridadeNegativa. A state
        // with no rows returns no group and keeps its 0.
        qint64* const porEstado[] = {&linhas.devidas,      &linhas.desconsideradas,    &linhas.recebidasAguardando,
                                     &linhas.nuncaDevidas, &linhas.prioridadeNegativa, &linhas.novaTentativa,
                                     &linhas.agendadas};
        while (q.next())
            *porEstado[q.value(0).toInt() - 1] = q.value(1).toLongLong();
    }
    // Failed rows narrowed by an extra condition appended after the dialect's failure condition,
    // so the condition must begin with " and ".
    const auto falhas = [this](const QString& condicao) {
        return contagem(conexao_, conexao_.sql(QStringLiteral("Select Count(*) From QN_Principal..QN_Whatsapp_Fila "
                                                              "Where ") +
                                                   kFalhaSqlServer + condicao,
                                               QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila "
                                                              "Where ") +
                                                   kFalhaSqlite + condicao));
    };
    // The discarded flag splits the failed rows, so each failed row falls in exactly one of falhas
    // and descartadas.
    linhas.falhas = falhas(QStringLiteral(" and ") + kDescartadaNao);
    linhas.descartadas = falhas(QStringLiteral(" and ") + kDescartada);
    // Without a condition SQLite counts the pages of its smallest full index instead of stepping through rows.
    linhas.total =
        contagem(conexao_, conexao_.sql(QStringLiteral("Select Count(*) From QN_Principal..QN_Whatsapp_Fila"),
                                        QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")));
    const ResumoFila::Contagens& c = linhas;
    // Example: total 100, falhas 5, descartadas 2, devidas 10, agendadas 20 and the other states 0
    // give 63 sent. Any row that no counted state covers also ends up here.
    linhas.enviadas = c.total - c.falhas - c.descartadas - c.devidas - c.agendadas - c.novaTentativa -
                      c.recebidasAguardando - c.desconsideradas - c.nuncaDevidas - c.prioridadeNegativa;
}

// The most recent Data_Enviado; the SQLite text adds the sqlitePreenchido condition on that
// column. No sent row gives nullopt.
std::optional<ResumoFila::Envio> EstadoFila::ultimoEnvio() {
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral("Select top 1 Ordem, ID_Sessao, Fone_Contato, Data_Enviado From "
                                    "QN_Principal..QN_Whatsapp_Fila Where Data_Enviado Is Not Null "
                                    "Order By Data_Enviado Desc"),
                     QStringLiteral("Select Ordem, ID_Sessao, Fone_Contato, Data_Enviado From "
                                    "QN_Principal.QN_Whatsapp_Fila Where Data_Enviado Is Not Null and %1 "
                                    "Order By Data_Enviado Desc Limit 1")
                         .arg(sqlitePreenchido(QStringLiteral("Data_Enviado")))));
    if (!q.next())
        return std::nullopt;
    return ResumoFila::Envio{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             lerDataHora(q.value(3))};
}

// Sessions in the table's Ordem order, Proximo_Envio read through lerDataHora.
QList<ResumoFila::Sessao> EstadoFila::sessoes() {
    QSqlQuery q = conexao_.executar(conexao_.sql(
        QStringLiteral("Select ID_Sessao, Proximo_Envio From QN_Principal..QN_Whatsapp_IDS Order By Ordem"),
        QStringLiteral("Select ID_Sessao, Proximo_Envio From QN_Principal.QN_Whatsapp_IDS Order By Ordem")));
    QList<ResumoFila::Sessao> lista;
    while (q.next())
        lista.append({q.value(0).toString(), lerDataHora(q.value(1))});
    return lista;
}

// Log rows of the last hour grouped by error text, the most recently seen group first; on SQLite
// the hour is taken off GetDate() with strftime.
void EstadoFila::falhasUltimaHora(ResumoFila& resumo) {
    QSqlQuery q = conexao_.executar(conexao_.sql(
        QStringLiteral("Select Erro, Count(*), Max(Data_Hora) From QN_Principal..QN_Whatsapp_Log "
                       "Where Data_Hora >= DateAdd(hour, -1, GetDate()) Group By Erro Order By Max(Data_Hora) Desc"),
        QStringLiteral("Select Erro, Count(*), Max(Data_Hora) From QN_Principal.QN_Whatsapp_Log "
                       "Where Data_Hora >= strftime('%Y-%m-%d %H:%M:%f', GetDate(), '-1 hours') Group By Erro "
                       "Order By Max(Data_Hora) Desc")));
    while (q.next()) {
        const qint64 quantidade = q.value(1).toLongLong();
        // Every group adds to the total while only the first kMotivosMostrados (20) are listed, so
        // the total can exceed the sum of the listed groups.
        resumo.falhasUltimaHora += quantidade;
        if (resumo.motivos.size() < ResumoFila::kMotivosMostrados)
            resumo.motivos.append({q.value(0).toString(), quantidade, lerDataHora(q.value(2))});
    }
}

} // namespace talvora
