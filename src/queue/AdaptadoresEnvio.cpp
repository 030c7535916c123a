/*
 * Two send paths with different failure styles. The ticket-system path builds a fresh client for
 * each call from the current endpoint and token, and throws ErroEnvio when the client recorded a
 * failure. The Evolution API path uses the shared client, catches every std::exception and reports
 * the reason through an out parameter.
 */
#include "queue/AdaptadoresEnvio.h"

#include "gateways/evolution/TApiFonivo.h"
#include "gateways/ticket/TDozevazOri.h"

namespace talvora {

AdaptadoresEnvio::AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1,
                                   Avisos& avisos, OpcoesHttp opcoesHttp)
    : Endpoint_(Endpoint), Token_(Token), ApiFonivo1_(ApiFonivo1), avisos_(avisos), opcoesHttp_(std::move(opcoesHttp)) {
}

int AdaptadoresEnvio::Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone,
                                         const QString& pMsg, const QString& Arquivo) const {
    // Built for each call so that Endpoint_ and Token_ are read as they stand now.
    TDozevazOri cliente(Token_, Endpoint_, avisos_, opcoesHttp_);
    const QString codigo =
        Arquivo.isEmpty() ? cliente.SendMessage(pFone, pMsg, pIDUsuario, pIDFila, false, true)
                          : cliente.SendMessageWithAttachment(pFone, pMsg, pIDUsuario, pIDFila, Arquivo, true, true);
    // Only a 2xx answer delivered the message: an error status must fail the row, not count as sent.
    if (const auto& falha = cliente.ultimaFalha())
        throw ErroEnvio(classificarFalhaEnvio(*falha));
    // A non-numeric code gives 0.
    return codigo.toInt();
}

QString AdaptadoresEnvio::Enviar_MensagemEvoApi(const QString&, const QString&, const QString& pFone,
                                                const QString& pMsg, const QString& Arquivo, FalhaEnvio& falha) const {
    // Cleared first so that a reason from an earlier call never survives a success.
    falha = {};
    QString id;
    try {
        id = Arquivo.isEmpty()
                 ? ApiFonivo1_.EnviarMensagemDeTexto(pFone, pMsg)
                 : ApiFonivo1_.EnviarMensagemDeMidia(ApiFonivo1_.FormatPhoneNumber(pFone), {}, pMsg, Arquivo);
    } catch (const std::exception& e) {
        falha = classificarFalhaEnvio(e);
    }
    // An empty id with no exception still fails the row, and the reason depends on whether the API
    // version was detected.
    if (id.isEmpty() && falha.motivo.isEmpty())
        falha.motivo = ApiFonivo1_.VersionAPI() == TVersionOption::Unknown
                           ? QStringLiteral("versão da Evolution API desconhecida")
                           : QStringLiteral("resposta sem o id da mensagem");
    return id;
}

} // namespace talvora
