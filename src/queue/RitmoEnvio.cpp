/*
 * Keeps one pacing row per sending session in QN_Whatsapp_IDS and works through its Proximo_Envio.
 * GarantirSessao creates the row. Aprovar_Hora_Envio and condicaoSessaoLivre test whether that
 * time has passed, for one session or as a filter over the whole queue. Calcular_Proxima pushes it
 * forward after a send. Each statement has a T-SQL and a SQLite form chosen by Conexao::sql, and
 * both compare with the database's own clock. The two methods that run statements while sending
 * log their errors through ArmazemFila instead of raising them; GarantirSessao lets its errors
 * through.
 */
#include "queue/RitmoEnvio.h"

#include "comum/Erro.h"
#include "queue/TextoVinculado.h"

namespace talvora {

RitmoEnvio::RitmoEnvio(Conexao& conexao, ArmazemFila& armazem) : conexao_(conexao), armazem_(armazem) {}

bool RitmoEnvio::Aprovar_Hora_Envio(const QString& ID) {
    try {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral(" Select Case When Proximo_Envio Is Null or Proximo_Envio < GetDate() "
                                        " Then 1 Else 0 End Aprovado "
                                        " From QN_Principal..QN_Whatsapp_IDS  Where ID_Sessao = :ID "),
                         QStringLiteral(" Select Case When Proximo_Envio Is Null or Proximo_Envio < GetDate() "
                                        " Then 1 Else 0 End Aprovado "
                                        " From QN_Principal.QN_Whatsapp_IDS  Where ID_Sessao = :ID ")),
            {{QStringLiteral("ID"), textoVinculado(ID)}});
        // A session without a row gives false here, because q.next() fails, whereas
        // condicaoSessaoLivre counts such a session as free.
        return q.next() && q.value(0).toInt() == 1;
    } catch (const Erro& e) {
        // The failure is logged without a session, and the session is treated as not free.
        armazem_.RegistrarFalha(QString(), QStringLiteral("Erro na função 'Aprovar_Hora_Envio'"), e.mensagem());
        return false;
    }
}

void RitmoEnvio::Calcular_Proxima(const QString& pID, int pTamMsg) {
    Parametros parametros{{QStringLiteral("pID"), textoVinculado(pID)}};
    // The SQLite form has no :pTamMsg placeholder, so the value is bound only when the connection
    // is not embutido.
    if (!conexao_.embutido())
        parametros.push_back({QStringLiteral("pTamMsg"), pTamMsg});
    try {
        // @S is raised to at least 1, so the modulo never divides by zero. ABS(CHECKSUM(NEWID()))
        // % @S gives 0 to S-1, so with S 15 the pause is 15 to 29 seconds and with S 1 it is
        // exactly 15. When the session has no row, no value is assigned to @S and the Update
        // changes nothing.
        conexao_.executar(
            conexao_.sql(
                QStringLiteral(" Set NoCount On; Declare @S int, @R int, @TamMsg int; "
                               " Select @S = IsNull(Segundos_Randomico, 15), @TamMsg = :pTamMsg "
                               " From QN_Principal..QN_Whatsapp_IDS  Where ID_Sessao = :pID; "
                               " If @S < 1 Set @S = 1; "
                               " Set @R = ABS(CHECKSUM(NEWID())) % @S; "
                               " Update QN_Principal..QN_Whatsapp_IDS "
                               " Set Proximo_Envio = DateAdd(second, @R + 15, GetDate()) "
                               " Where ID_Sessao = :pID; "),
                QStringLiteral(" Update QN_Principal.QN_Whatsapp_IDS "
                               " Set Proximo_Envio = strftime('%Y-%m-%d %H:%M:%f', GetDate(), "
                               "   '+' || (15 + abs(random()) % Max(IfNull(Segundos_Randomico, 15), 1)) || ' seconds') "
                               " Where ID_Sessao = :pID ")),
            parametros);
    } catch (const Erro& e) {
        // The pace is left as it was; the failure is logged under the session's id.
        armazem_.RegistrarFalha(pID, QStringLiteral("Erro na procedure 'Calcular_Proxima'"), e.mensagem());
    }
}

// Not Exists lets a row through when its session has no pacing row or has a NULL or past
// Proximo_Envio. The ">=" here is the exact opposite of the "<" in Aprovar_Hora_Envio, so both
// agree at the boundary instant.
QString RitmoEnvio::condicaoSessaoLivre() const {
    // Compared as text: where the installation made QN_Whatsapp_IDS.ID_Sessao a number, one queue row with
    // letters in its session would otherwise fail the whole selection, not just its own row.
    return conexao_.sql(
        QStringLiteral(" and Not Exists (Select 1 From QN_Principal..QN_Whatsapp_IDS S "
                       " Where Cast(S.ID_Sessao As Varchar(100)) = IsNull(QN_Whatsapp_Fila.ID_Sessao, '') "
                       " and S.Proximo_Envio >= GetDate()) "),
        QStringLiteral(" and Not Exists (Select 1 From QN_Principal.QN_Whatsapp_IDS S "
                       " Where S.ID_Sessao = IfNull(QN_Whatsapp_Fila.ID_Sessao, '') "
                       " and S.Proximo_Envio >= GetDate()) "));
}

// Both forms insert only when no row with that session exists, so repeated calls add no second
// row. T-SQL checks and inserts in two steps; SQLite does it in one statement.
void RitmoEnvio::GarantirSessao(const QString& ID) {
    conexao_.executar(
        conexao_.sql(QStringLiteral(" if not exists(select Top 1 Ordem From QN_Principal..QN_Whatsapp_IDS "
                                    " Where ID_Sessao = :ID)  Insert Into QN_Principal..QN_Whatsapp_IDS "
                                    " (ID_Sessao) Values (:ID) ;"),
                     QStringLiteral(" Insert Into QN_Principal.QN_Whatsapp_IDS  (ID_Sessao) Select :ID "
                                    " Where Not Exists (Select 1 From QN_Principal.QN_Whatsapp_IDS "
                                    " Where ID_Sessao = :ID) ;")),
        {{QStringLiteral("ID"), textoVinculado(ID)}});
}

} // namespace talvora
