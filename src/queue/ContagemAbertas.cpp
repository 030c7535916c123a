#include "queue/ContagemAbertas.h"

#include "schema/CondicoesFila.h"

#include <QSqlRecord>

namespace talvora {
namespace {

// The open rows; written as the partial index's condition, or SQLite would not read through the index.
const QString kAbertas = QStringLiteral(" From QN_Principal.QN_Whatsapp_Fila Where ") + kAbertaSqlite;
const QString kNaoDesconsiderada = QStringLiteral("Coalesce(Rotina_Origem, '') <> '-1'");

// The columns of the one row a statement returns (an empty Sum reads as 0).
QList<qint64> valores(Conexao& conexao, const QString& sql, const Parametros& parametros = {}) {
    QSqlQuery q = conexao.executar(sql, parametros);
    QList<qint64> lidos;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            lidos << q.value(i).toLongLong();
    return lidos;
}

} // namespace

void contarAbertasPorFaixas(Conexao& conexao, const QVariant& agora, ResumoFila::Contagens& linhas) {
    // A NULL or negative priority is never due: disregarded, received awaiting validation, never due (no due
    // time or no priority) or held back, the first that holds.
    QList<qint64> v = valores(conexao, QStringLiteral("Select Count(*), Sum(Rotina_Origem = '-1'), Sum(%1 and "
                                                      "Coalesce(Interpretar, 0) = 1 and Data_Agendado Is Null)")
                                               .arg(kNaoDesconsiderada) +
                                           kAbertas + QStringLiteral(" and Prioridade Is Null"));
    linhas.desconsideradas += v[1];
    linhas.recebidasAguardando += v[2];
    linhas.nuncaDevidas += v[0] - v[1] - v[2];
    v = valores(conexao, QStringLiteral("Select Count(*), Sum(Rotina_Origem = '-1'), Sum(%1 and Coalesce(Interpretar, "
                                        "0) = 1 and Data_Agendado Is Null), Sum(%1 and Data_Agendado Is Null)")
                                 .arg(kNaoDesconsiderada) +
                             kAbertas + QStringLiteral(" and Prioridade < 0"));
    linhas.desconsideradas += v[1];
    linhas.recebidasAguardando += v[2];
    linhas.nuncaDevidas += v[3] - v[2];
    linhas.prioridadeNegativa += v[0] - v[1] - v[3];

    // Each priority from 0 up (the next one is found through the index, not by reading the rows between).
    QVariant prioridade;
    for (;;) {
        QSqlQuery q = conexao.executar(QStringLiteral("Select Min(Prioridade)") + kAbertas +
                                           (prioridade.isValid() ? QStringLiteral(" and Prioridade > :pPrioridade")
                                                                 : QStringLiteral(" and Prioridade >= 0")),
                                       prioridade.isValid() ? Parametros{{QStringLiteral("pPrioridade"), prioridade}}
                                                            : Parametros{});
        if (!q.next() || q.value(0).isNull())
            break;
        prioridade = q.value(0);
        const Parametros estaPrioridade{{QStringLiteral("pPrioridade"), prioridade}};
        Parametros comAgora = estaPrioridade;
        comAgora.push_back({QStringLiteral("pAgora"), agora});
        const QString daPrioridade = kAbertas + QStringLiteral(" and Prioridade = :pPrioridade and Data_Agendado");
        linhas.devidas += valores(
            conexao, QStringLiteral("Select Count(*)") + daPrioridade + QStringLiteral(" < :pAgora"), comAgora)[0];
        // Waiting for their time: disregarded, waiting for a retry, or scheduled.
        v = valores(conexao,
                    QStringLiteral("Select Count(*), Sum(Rotina_Origem = '-1'), Sum(%1 and Coalesce(Tentativas_Envio, "
                                   "0) > 0)")
                            .arg(kNaoDesconsiderada) +
                        daPrioridade + QStringLiteral(" >= :pAgora"),
                    comAgora);
        linhas.desconsideradas += v[1];
        linhas.novaTentativa += v[2];
        linhas.agendadas += v[0] - v[1] - v[2];
        // Without a due time: disregarded, received awaiting validation, or never due.
        v = valores(
            conexao,
            QStringLiteral("Select Count(*), Sum(Rotina_Origem = '-1'), Sum(%1 and Coalesce(Interpretar, 0) = 1)")
                    .arg(kNaoDesconsiderada) +
                daPrioridade + QStringLiteral(" Is Null"),
            estaPrioridade);
        linhas.desconsideradas += v[1];
        linhas.recebidasAguardando += v[2];
        linhas.nuncaDevidas += v[0] - v[1] - v[2];
    }
}

} // namespace talvora
