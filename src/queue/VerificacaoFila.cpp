/*
 * Finds queue rows that the due-row selection would pass over, and acts on them. normalizarDatas
 * works on the embedded database only: it reads at most kLoteDatas open rows whose Data_Agendado
 * text is in another form, rewrites each in the stored form, and fails through the queue store any
 * it cannot read as a date. nuncaDevidas lists the keys of open rows that lack Prioridade or
 * Data_Agendado, and informarNuncaDevidas turns that list into one activity line. The methods
 * share only the connection, the queue store and the activity log, and need no call order.
 */
#include "queue/VerificacaoFila.h"

#include "db/DataHora.h"
#include "schema/CondicoesFila.h"

namespace talvora {
namespace {

// Rows read per tick: a large batch written in another form is rewritten over a few ticks.
constexpr int kLoteDatas = 100;

} // namespace

// The count returned is of rows read, so a row that failed is counted too; a return of 100
// (kLoteDatas) means more rows may be left for a later call.
int VerificacaoFila::normalizarDatas() {
    if (!conexao_.embutido())
        return 0; // SQL Server stores a datetime, never a text
    // Copies of the columns, taken so that the selecting query is closed, when its block ends,
    // before any update or removal runs on the same connection.
    struct Irregular {
        QString ordem, texto, sessao, fone, mensagem;
    };
    std::vector<Irregular> irregulares;
    {
        // In Ordem order, the order of their partial index: unordered, SQLite reads them through the open rows'
        // wider index and tests every open row, on every tick.
        QSqlQuery q =
            conexao_.executar(QStringLiteral("Select Ordem, Data_Agendado, ID_Sessao, Fone_Contato, Mensagem From "
                                             "QN_Principal.QN_Whatsapp_Fila Where %1 and %2 Order By Ordem Limit %3")
                                  .arg(kAbertaSqlite, kDataIrregularSqlite)
                                  .arg(kLoteDatas));
        while (q.next())
            irregulares.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString()});
    }
    // A text that lerDataHora cannot read takes the row out of the queue with the reason. The
    // failed send is reported only when RemoverDaFila_Erro returns true.
    for (const auto& [ordem, texto, sessao, fone, mensagem] : irregulares) {
        const QDateTime lida = lerDataHora(texto);
        if (!lida.isValid()) {
            const QString erro = QStringLiteral("Erro data inválida em Data_Agendado: %1").arg(texto);
            if (armazem_.RemoverDaFila_Erro(ordem, erro))
                armazem_.informarFalhaEnvio(ordem, sessao, fone, mensagem, erro);
            continue;
        }
        // The same instant is written back in the form textoDataHora gives. Ordem is bound as a
        // number, converted from the text read above.
        conexao_.executar(
            QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = :d Where Ordem = :o"),
            {{QStringLiteral("d"), textoDataHora(lida)}, {QStringLiteral("o"), ordem.toLongLong()}});
    }
    return int(irregulares.size());
}

// The two statements differ only in dialect: IsNull or IfNull, and ".." or "." before the table.
// Rows with Interpretar set are left out. With no Order By, the keys come in whatever order the
// database returns them.
QStringList VerificacaoFila::nuncaDevidas() {
    QSqlQuery q = conexao_.executar(conexao_.sql(
        QStringLiteral("Select Ordem From QN_Principal..QN_Whatsapp_Fila Where IsNull(Interpretar, 0) = 0 and "
                       "(Prioridade Is Null or Data_Agendado Is Null) and ") +
            kAbertaSqlServer,
        QStringLiteral("Select Ordem From QN_Principal.QN_Whatsapp_Fila Where IfNull(Interpretar, 0) = 0 and "
                       "(Prioridade Is Null or Data_Agendado Is Null) and ") +
            kAbertaSqlite));
    QStringList ordens;
    while (q.next())
        ordens << q.value(0).toString();
    return ordens;
}

void VerificacaoFila::informarNuncaDevidas() {
    const QStringList ordens = nuncaDevidas();
    if (ordens.isEmpty())
        return;
    // With 25 keys, for example, the line reads "25 registro(s)", then the first 20 keys, then ",
    // …".
    constexpr int kMostrados = 20;
    registro_.adicionar(QStringLiteral("Atenção: %1 registro(s) da fila nunca serão enviados porque Prioridade ou "
                                       "Data_Agendado está vazio (Ordem %2%3)")
                            .arg(ordens.size())
                            .arg(ordens.mid(0, kMostrados).join(QStringLiteral(", ")),
                                 ordens.size() > kMostrados ? QStringLiteral(", …") : QString()));
}

} // namespace talvora
