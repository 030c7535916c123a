/*
 * Handles waiting received rows one per timer tick. proximaRecebida reads the first waiting row
 * within the session filter, by priority and then request time. Validar_Mensagem checks its sender
 * against the answer-only-to and blocked lists. buscarAcaoComando looks up the command written
 * before the hashtag. Then agendar makes the row due, or Desconsiderar_Fila drops it. The timer is
 * stopped while the tick works and is restarted on every way out. Errors are logged with the row's
 * session and message, and the row is left waiting.
 */
#include "interpreter/ValidaInterpretar.h"

#include "interpreter/ComandoRecebido.h"
#include "queue/ChaveFila.h"
#include "comum/FormatoPtBr.h"
#include "queue/TextoVinculado.h"
#include "schema/CondicoesFila.h"

namespace talvora {
namespace {

QString agoraTexto() {
    return dataHoraPtBr(QDateTime::currentDateTime());
}

const QString kPrefixoTick = QStringLiteral("Erro na função: 'TimeValidaInterpretarTimer'");
const QString kPrefixoValidar = QStringLiteral("Erro na função 'Validar_Mensagem'");

} // namespace

ValidaInterpretar::ValidaInterpretar(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro,
                                     QTimer& TimeValidaInterpretar, FiltroSessao filtro)
    : conexao_(conexao), armazem_(armazem), registro_(registro), TimeValidaInterpretar_(TimeValidaInterpretar),
      filtro_(std::move(filtro)) {}

std::optional<ValidaInterpretar::Recebida> ValidaInterpretar::proximaRecebida() {
    Parametros parametros;
    filtro_.vincular(parametros);
    // The waiting condition is joined with the session filter's own condition, whose values
    // vincular has already bound.
    const QString condicao = QStringLiteral(" Where ") + kAguardandoValidacao + QLatin1Char(' ');
    // The same query is given in both dialects: Top 1 with the two-dot name for SQL Server, and
    // Limit 1 with the one-dot name for SQLite.
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select Top 1 Ordem, ID_Sessao, Mensagem, Fone_Contato "
                                    " From QN_Principal..QN_Whatsapp_Fila ") +
                         condicao + filtro_.condicao() + QStringLiteral(" Order by Prioridade, Data_Solicitacao "),
                     QStringLiteral(" Select Ordem, ID_Sessao, Mensagem, Fone_Contato "
                                    " From QN_Principal.QN_Whatsapp_Fila ") +
                         condicao + filtro_.condicao() +
                         QStringLiteral(" Order by Prioridade, Data_Solicitacao Limit 1 ")),
        parametros);
    // With no waiting row the tick ends quietly.
    if (!q.next())
        return std::nullopt;
    return Recebida{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

void ValidaInterpretar::registrarFalha(const Recebida& linha, const QString& frase, const QString& mensagem) {
    // The store's log gets the tick's function name as a prefix, while the activity register gets
    // the time and the caller's phrase.
    armazem_.GravarLog(linha.ID_Sessao, linha.Mensagem, kPrefixoTick + mensagem);
    registro_.adicionar(agoraTexto() + frase + mensagem);
}

void ValidaInterpretar::TimeValidaInterpretarTimer() {
    // The dispatcher reopens a lost connection; until then there is nothing to read.
    if (!conexao_.conectado())
        return;
    // The timer stays stopped while the tick works. Religar's destructor starts it again on every
    // return, so the next interval counts from the end of this tick.
    TimeValidaInterpretar_.stop();
    struct Religar {
        QTimer& timer;
        ~Religar() { timer.start(); }
    } religar{TimeValidaInterpretar_};

    // Declared outside the try so that registrarFalha has the row's session and message. They are
    // empty when reading the row itself failed.
    Recebida linha;
    std::optional<AcaoComando> acao;
    try {
        const std::optional<Recebida> lida = proximaRecebida();
        if (!lida)
            return;
        linha = *lida;
        const QString comando = Antes_Hashtag(linha.Mensagem);
        const std::optional<bool> valida =
            Validar_Mensagem(linha.Ordem, linha.ID_Sessao, linha.Mensagem, linha.Fone_Contato);
        // No answer means a check could not run and was logged; the row keeps waiting for a later
        // tick.
        if (!valida)
            return;
        if (!*valida) {
            armazem_.Desconsiderar_Fila(linha.Ordem);
            return;
        }
        acao = buscarAcaoComando(conexao_, comando, textoVinculado(linha.ID_Sessao));
    } catch (const Erro& e) {
        registrarFalha(linha, QStringLiteral(" erro ao enviar: "), e.mensagem());
        return;
    }
    // A command with no configured action for this session is disregarded.
    if (!acao) {
        armazem_.Desconsiderar_Fila(linha.Ordem);
        return;
    }
    // Kept in its own try so that a scheduling failure is logged with its own phrase; the row
    // stays waiting.
    try {
        agendar(linha.Ordem, acao->Ordem_Relatorio);
    } catch (const Erro& e) {
        registrarFalha(linha, QStringLiteral(" erro ao agendar: "), e.mensagem());
    }
}

void ValidaInterpretar::agendar(const QString& ordem, int Ordem_Relatorio) {
    // ID_Relatorio is set only for a positive report: 7 adds ", ID_Relatorio = 7 ", while 0 leaves
    // the column as it is.
    const QString relatorio =
        Ordem_Relatorio > 0 ? QStringLiteral(", ID_Relatorio = %1 ").arg(Ordem_Relatorio) : QString();
    // A row the receiving gateway wrote without its time would never be due: it is due now instead.
    conexao_.executar(conexao_.sql(QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Data_Agendado = "
                                                  "Coalesce(Data_Solicitacao, GetDate()) "),
                                   QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Data_Agendado = "
                                                  "Coalesce(Data_Solicitacao, GetDate()) ")) +
                      relatorio + QStringLiteral(" Where Ordem = ") + chaveNumerica(ordem));
}

std::optional<bool> ValidaInterpretar::Validar_Mensagem(const QString&, const QString& pID_Sessao,
                                                        const QString& pMensagem, const QString& pFone_Contato) {
    // A message whose text is the literal "undefined" is disregarded before any query runs.
    if (pMensagem == QLatin1String("undefined"))
        return false;
    // The list's Fone gets '@c.us' appended before it is compared, so the list holds bare numbers
    // while the contact here carries the suffix.
    const Parametros fone{{QStringLiteral("pFone_Contato"), textoVinculado(pFone_Contato)}};
    try {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral(" Select Count(*) Total, "
                                        " Sum(Case When Fone + '@c.us' = :pFone_Contato Then 1 Else 0 End) Existe "
                                        " From QN_Principal..QN_Whatsapp_Responder_Apenas_Para "),
                         QStringLiteral(" Select Count(*) Total, "
                                        " Sum(Case When Fone || '@c.us' = :pFone_Contato Then 1 Else 0 End) Existe "
                                        " From QN_Principal.QN_Whatsapp_Responder_Apenas_Para ")),
            fone);
        // An empty list (Total 0) lets every sender through. A list that does not hold this phone
        // disregards the row: Total 3 with Existe 0 gives false, and Total 3 with Existe 1 passes
        // on.
        if (q.next() && q.value(0).toInt() > 0 && q.value(1).toInt() == 0)
            return false;
    } catch (const Erro& e) {
        armazem_.GravarLog(pID_Sessao, pMensagem, kPrefixoValidar + e.mensagem());
        registro_.adicionar(QStringLiteral("Erro ao validar responder apenas para: ") + e.mensagem());
        return std::nullopt;
    }
    try {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(
                QStringLiteral(" Select Top 1 Ordem From QN_Principal..QN_Whatsapp_ID_Contatos_Bloqueados "
                               " Where Tipo = 'I' and ID = :pID_Sessao and Contato + '@c.us' = "
                               ":pFone_Contato "),
                QStringLiteral(" Select Ordem From QN_Principal.QN_Whatsapp_ID_Contatos_Bloqueados "
                               " Where Tipo = 'I' COLLATE SQLSERVER and ID = :pID_Sessao and Contato || '@c.us' = "
                               ":pFone_Contato Limit 1 ")),
            {{QStringLiteral("pID_Sessao"), textoVinculado(pID_Sessao)},
             {QStringLiteral("pFone_Contato"), textoVinculado(pFone_Contato)}});
        // Any blocking row of type 'I' for this session and contact disregards the message.
        if (q.next())
            return false;
    } catch (const Erro& e) {
        armazem_.GravarLog(pID_Sessao, pMensagem, kPrefixoValidar + e.mensagem());
        registro_.adicionar(agoraTexto() + QStringLiteral(" erro ao validar: '") + pFone_Contato +
                            QStringLiteral("' ") + e.mensagem());
        return std::nullopt;
    }
    // Both checks passed, so the row may be interpreted.
    return true;
}

} // namespace talvora
