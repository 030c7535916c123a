/*
 * Records the stages of a delivery on its QN_Whatsapp_Fila row. marcarInicio sets Envio_Iniciado
 * before the request; marcarEnviado, encerrar and agendarNovaTentativa clear it with the outcome;
 * and falharInterrompidos, run at start, fails the open rows that still carry it. Single-row
 * statements go through executarNaLinha and valorDaLinha, which append a Where on
 * chaveNumerica(ordem) to the chosen dialect's text. marcarEnviado and falharInterrompidos each
 * run in a Transacao that is confirmed only after their statements complete.
 * aguardandoNovaTentativa lists the rows waiting for a retry.
 */
#include "queue/TentativasEnvio.h"

#include "db/DataHora.h"
#include "db/Transacao.h"
#include "queue/ChaveFila.h"
#include "queue/TextoVinculado.h"
#include "schema/CondicoesFila.h"

namespace talvora {
int TentativasEnvio::executarNaLinha(const QString& tsql, const QString& sqlite, const QString& ordem,
                                     Parametros parametros) {
    // The key goes into the statement text through chaveNumerica instead of being bound; only
    // marcarEnviado uses the count of changed rows.
    return conexao_
        .executar(conexao_.sql(tsql, sqlite) + QStringLiteral(" Where Ordem = ") + chaveNumerica(ordem), parametros)
        .numRowsAffected();
}

void TentativasEnvio::marcarInicio(const QString& ordem) {
    executarNaLinha(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set Envio_Iniciado = GetDate() "),
                    QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set Envio_Iniciado = GetDate() "), ordem);
}

bool TentativasEnvio::marcarEnviado(const QString& ordem, const QString& idMsg, const std::function<void()>& junto) {
    // The id column is set only when the gateway returned an id; otherwise the stored ID_Msg is
    // left as it was.
    const QString id = idMsg.isEmpty() ? QString() : QStringLiteral(", ID_Msg = :pID_Msg ");
    Parametros parametros;
    if (!idMsg.isEmpty())
        parametros.push_back({QStringLiteral("pID_Msg"), textoVinculado(idMsg)});
    // The transaction opens before junto runs, so the pace update and the mark commit together. If
    // either throws, confirmar is never reached.
    Transacao transacao(conexao_);
    if (junto)
        junto();
    const int alteradas =
        executarNaLinha(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set Data_Enviado = GetDate(), "
                                       "Envio_Iniciado = Null ") +
                            id,
                        QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set Data_Enviado = GetDate(), "
                                       "Envio_Iniciado = Null ") +
                            id,
                        ordem, parametros);
    transacao.confirmar();
    // Exactly one changed row counts as marked; zero means the row is gone or was kept unchanged.
    return alteradas == 1;
}

QVariant TentativasEnvio::valorDaLinha(const QString& tsql, const QString& sqlite, const QString& ordem) {
    QSqlQuery q =
        conexao_.executar(conexao_.sql(tsql, sqlite) + QStringLiteral(" Where Ordem = ") + chaveNumerica(ordem));
    return q.next() ? q.value(0) : QVariant();
}

bool TentativasEnvio::marcadoEnviado(const QString& ordem) {
    const QVariant marcado = valorDaLinha(
        QStringLiteral(" Select Case When Data_Enviado Is Null Then 0 Else 1 End From QN_Principal..QN_Whatsapp_Fila "),
        QStringLiteral(" Select Case When ") + sqliteVazio(QStringLiteral("Data_Enviado")) +
            QStringLiteral(" Then 0 Else 1 End From QN_Principal.QN_Whatsapp_Fila "),
        ordem);
    // An invalid value means the row is gone, and that counts as marked, so a deleted row never
    // holds the dispatcher.
    return !marcado.isValid() || marcado.toInt() == 1;
}

void TentativasEnvio::encerrar(const QString& ordem) {
    executarNaLinha(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set Envio_Iniciado = Null "),
                    QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set Envio_Iniciado = Null "), ordem);
}

// A missing row gives an invalid QVariant and a NULL count reads as 0; both give 0 attempts.
int TentativasEnvio::tentativas(const QString& ordem) {
    return valorDaLinha(QStringLiteral(" Select IsNull(Tentativas_Envio, 0) From QN_Principal..QN_Whatsapp_Fila "),
                        QStringLiteral(" Select IfNull(Tentativas_Envio, 0) From QN_Principal.QN_Whatsapp_Fila "),
                        ordem)
        .toInt();
}

void TentativasEnvio::agendarNovaTentativa(const QString& ordem, int segundos) {
    // Rescheduling, counting the attempt and clearing Envio_Iniciado happen in one statement. With
    // segundos 60 and a count of 2, the row is due 60 s after the server's time, with a count of
    // 3.
    executarNaLinha(
        QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set Data_Agendado = DateAdd(second, :pSegundos, "
                       "GetDate()), Tentativas_Envio = IsNull(Tentativas_Envio, 0) + 1, Envio_Iniciado = Null "),
        QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = strftime('%Y-%m-%d %H:%M:%f', "
                       "GetDate(), '+' || :pSegundos || ' seconds'), Tentativas_Envio = IfNull(Tentativas_Envio, 0) "
                       "+ 1, Envio_Iniciado = Null "),
        ordem, {{QStringLiteral("pSegundos"), segundos}});
}

QList<TentativasEnvio::Interrompido> TentativasEnvio::falharInterrompidos() {
    // The Select and the Update share this condition and one transaction, so the rows reported are
    // the rows failed. kAbertaSqlServer and kAbertaSqlite limit both to open rows.
    const QString condicao =
        QStringLiteral(" Where Envio_Iniciado Is Not Null and ") + conexao_.sql(kAbertaSqlServer, kAbertaSqlite);
    Transacao transacao(conexao_);
    QList<Interrompido> ordens;
    {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(
                QStringLiteral(" Select Ordem, ID_Sessao, Fone_Contato, Mensagem From QN_Principal..QN_Whatsapp_Fila "),
                QStringLiteral(
                    " Select Ordem, ID_Sessao, Fone_Contato, Mensagem From QN_Principal.QN_Whatsapp_Fila ")) +
            condicao);
        // All rows are read inside the block, so the query is closed before the Update runs on the
        // same connection.
        while (q.next())
            ordens.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    // With no interrupted rows the method returns before the Update; the transaction is left
    // unconfirmed, with nothing changed.
    if (ordens.isEmpty())
        return ordens;
    conexao_.executar(
        conexao_.sql(
            QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila Set Erro = :pErro, Envio_Iniciado = Null "),
            QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila Set Erro = :pErro, Envio_Iniciado = Null ")) +
            condicao,
        {{QStringLiteral("pErro"), erroInterrompido()}});
    transacao.confirmar();
    return ordens;
}

QList<TentativasEnvio::Aguardando> TentativasEnvio::aguardandoNovaTentativa(int limite) {
    // colunas ends at "From QN_Principal", and each dialect appends its own ".." or "." path to
    // the table.
    const QString colunas = QStringLiteral(" Ordem, ID_Sessao, Fone_Contato, Nome_Contato, Rotina_Origem, "
                                           "Tentativas_Envio, Data_Agendado From QN_Principal");
    // The row must not yet be due again, must have at least one failed attempt, and must not come
    // from routine '-1'. Data_Agendado, then Ordem, sorts the soonest first.
    const QString condicao = QStringLiteral(" Prioridade >= 0 and Data_Agendado >= GetDate() and "
                                            "Coalesce(Tentativas_Envio, 0) > 0 and Coalesce(Rotina_Origem, '') <> '-1' "
                                            "Order By Data_Agendado, Ordem ");
    // The limit is placed differently per dialect: limite 50 gives " Select top 50 Ordem..." in
    // T-SQL and "... Order By Data_Agendado, Ordem Limit 50" in SQLite.
    QSqlQuery q = conexao_.executar(conexao_.sql(
        QStringLiteral(" Select top %1").arg(limite) + colunas + QStringLiteral("..QN_Whatsapp_Fila Where ") +
            kAbertaSqlServer + QStringLiteral(" and") + condicao,
        QStringLiteral(" Select") + colunas + QStringLiteral(".QN_Whatsapp_Fila Where ") + kAbertaSqlite +
            QStringLiteral(" and") + condicao + QStringLiteral("Limit %1").arg(limite)));
    QList<Aguardando> linhas;
    while (q.next())
        linhas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toInt(), lerDataHora(q.value(6))});
    return linhas;
}

} // namespace talvora
