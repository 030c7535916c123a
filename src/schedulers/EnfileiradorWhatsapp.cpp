/*
 * Writes one row into the queue table. Every argument arrives as text and is converted to the
 * bound value its column takes, such as NULL for blanks, a parsed date or an integer, before a
 * single insert through the connection. Any Erro raised while converting or inserting is caught,
 * written to the queue store's log and to the activity record, and reported to the caller as 0
 * instead of propagating.
 */
#include "schedulers/EnfileiradorWhatsapp.h"

#include "comum/Erro.h"
#include "comum/FormatoPtBr.h"
#include "queue/TextoVinculado.h"
#include "schedulers/ComandosM7Mov.h"

namespace talvora {
namespace {

// A null QVariant typed as QString, so a blank value binds as a text NULL rather than an untyped
// one.
const QVariant kNulo{QMetaType::fromType<QString>()};

QVariant nuloSeVazio(const QString& valor) {
    // Whitespace-only text counts as blank and becomes NULL, while a non-blank value is bound as
    // given, untrimmed.
    return valor.trimmed().isEmpty() ? kNulo : QVariant(valor);
}

QVariant dataOuNulo(const QString& valor) {
    if (valor.trimmed().isEmpty())
        return kNulo;
    // A non-blank value that does not parse throws, which refuses the whole row, so an invalid
    // date is never bound.
    const QDateTime data = lerDataHoraDiaPrimeiro(valor);
    if (!data.isValid())
        throw Erro(QStringLiteral("'%1' não é uma data válida").arg(valor));
    return data;
}

QVariant inteiro(const QString& valor) {
    bool ok = false;
    // For example, " 3 " parses as 3 after trimming, while an empty value, "abc" or "2.5" throws,
    // so a blank priority refuses the row rather than binding NULL.
    const int numero = valor.trimmed().toInt(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um número inteiro válido").arg(valor));
    return numero;
}

} // namespace

EnfileiradorWhatsapp::EnfileiradorWhatsapp(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro)
    : conexao_(conexao), armazem_(armazem), registro_(registro) {}

int EnfileiradorWhatsapp::Enviar_Whatsapp_Fila(const QString& pID_Sessao, const QString& pID_Msg,
                                               const QString& pData_Agendado, const QString& pOrdem_Usuario,
                                               const QString& pFone_Whatsapp, const QString& pNome_Contato,
                                               const QString& pMensagem, const QString& pResposta,
                                               const QString& pID_Relatorio, const QString& pRotina_Origem,
                                               const QString& pOrdem_Registro, const QString& pFiltro,
                                               const QString& pPrioridade, const QString& pOrdem_Filial) {
    try {
        // Every argument is converted while the value list is built, before the insert runs, so a
        // bad date or number stops the row with nothing written.
        conexao_.executar(ComandosM7Mov::insercaoFila(conexao_),
                          {{QStringLiteral("ID_Sessao"), textoVinculado(pID_Sessao)},
                           {QStringLiteral("ID_Msg"), nuloSeVazio(pID_Msg)},
                           {QStringLiteral("Data_Agendado"), dataOuNulo(pData_Agendado)},
                           {QStringLiteral("Ordem_Usuario"), textoVinculado(pOrdem_Usuario)},
                           {QStringLiteral("Fone_Contato"), textoVinculado(pFone_Whatsapp)},
                           {QStringLiteral("Nome_Contato"), textoVinculado(pNome_Contato)},
                           {QStringLiteral("Mensagem"), nuloSeVazio(pMensagem)},
                           {QStringLiteral("Resposta"), nuloSeVazio(pResposta)},
                           {QStringLiteral("ID_Relatorio"), nuloSeVazio(pID_Relatorio)},
                           {QStringLiteral("Rotina_Origem"), textoVinculado(pRotina_Origem)},
                           {QStringLiteral("Ordem_Registro"), nuloSeVazio(pOrdem_Registro)},
                           {QStringLiteral("Filtro"), nuloSeVazio(pFiltro)},
                           {QStringLiteral("Prioridade"), inteiro(pPrioridade)},
                           {QStringLiteral("Ordem_Filial_Logado"), inteiro(pOrdem_Filial)}});
        // A single-row insert either inserts its row or fails.
        return 1;
    } catch (const Erro& e) {
        // The function name is joined directly to the error text with no separator between them.
        armazem_.GravarLog(pID_Sessao, pMensagem,
                           QStringLiteral("Erro na função 'Enviar_Whatsapp_Fila'") + e.mensagem());
        registro_.erro(e.mensagem());
        // A 0 means the row was not queued; the error has already been logged in both places.
        return 0;
    }
}

} // namespace talvora
