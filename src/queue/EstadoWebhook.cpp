/*
 * Reads the day's webhook figures for the queue summary, or none when the daily webhook table does
 * not exist. It counts today's sent, delivered and read rows in the queue, sums the day's
 * received, refused and unknown-id counters, and lists each instance's last state. Every query is
 * written for both SQL Server and SQLite.
 */
#include "queue/EstadoWebhook.h"

#include "db/DataHora.h"

namespace talvora {
namespace {

// First column of the first row as a number; 0 when the query returns no row.
qint64 numero(Conexao& conexao, const QString& tsql, const QString& sqlite) {
    QSqlQuery q = conexao.executar(conexao.sql(tsql, sqlite));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Rows whose date column falls on today; each date has an index of its own.
qint64 hoje(Conexao& conexao, const char* coluna) {
    // Today begins at the database clock's midnight: Convert(Date, GetDate()) on SQL Server, the
    // first ten characters of GetDate()'s text on SQLite, where the comparison is between texts.
    // `coluna` goes into the SQL as written.
    return numero(conexao,
                  QStringLiteral("Select Count(*) From QN_Principal..QN_Whatsapp_Fila Where %1 >= "
                                 "Convert(Date, GetDate())")
                      .arg(QLatin1String(coluna)),
                  QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where %1 >= "
                                 "substr(GetDate(), 1, 10)")
                      .arg(QLatin1String(coluna)));
}

} // namespace

std::optional<ResumoWebhook> ResumoWebhook::ler(Conexao& conexao) {
    // Without QN_Whatsapp_Webhook_Dia the summary has no webhook part, and none of the queries
    // below run.
    if (numero(conexao,
               QStringLiteral("Select Case When Object_Id('QN_Principal..QN_Whatsapp_Webhook_Dia') Is Null Then 0 "
                              "Else 1 End"),
               QStringLiteral("Select Count(*) From QN_Principal.sqlite_master Where type = 'table' And name = "
                              "'QN_Whatsapp_Webhook_Dia'")) == 0)
        return std::nullopt;
    ResumoWebhook r;
    r.enviadas = hoje(conexao, "Data_Enviado");
    r.entregues = hoje(conexao, "Data_Entregue");
    r.lidas = hoje(conexao, "Data_Lida");
    {
        // IsNull/IfNull turn the sums over a day with no row into 0; Dia is matched as a
        // 'yyyy-mm-dd' text, the first ten characters of style 120 on SQL Server.
        QSqlQuery q = conexao.executar(conexao.sql(
            QStringLiteral("Select IsNull(Sum(Recebidas), 0), IsNull(Sum(Recusadas), 0), "
                           "IsNull(Sum(Ids_Desconhecidos), 0) From QN_Principal..QN_Whatsapp_Webhook_Dia Where Dia = "
                           "Convert(Varchar(10), GetDate(), 120)"),
            QStringLiteral("Select IfNull(Sum(Recebidas), 0), IfNull(Sum(Recusadas), 0), "
                           "IfNull(Sum(Ids_Desconhecidos), 0) From QN_Principal.QN_Whatsapp_Webhook_Dia Where Dia = "
                           "substr(GetDate(), 1, 10)")));
        // With no result row the three counters keep their default values.
        if (q.next()) {
            r.recebidas = q.value(0).toLongLong();
            r.recusadas = q.value(1).toLongLong();
            r.idsDesconhecidos = q.value(2).toLongLong();
        }
    }
    // Every instance row, ordered by Instancia, with Data_Hora read through lerDataHora.
    QSqlQuery q =
        conexao.executar(conexao.sql(QStringLiteral("Select Instancia, ID_Sessao, Estado, Data_Hora From "
                                                    "QN_Principal..QN_Whatsapp_Webhook_Instancia Order By Instancia"),
                                     QStringLiteral("Select Instancia, ID_Sessao, Estado, Data_Hora From "
                                                    "QN_Principal.QN_Whatsapp_Webhook_Instancia Order By Instancia")));
    while (q.next())
        r.instancias.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), lerDataHora(q.value(3))});
    return r;
}

} // namespace talvora
