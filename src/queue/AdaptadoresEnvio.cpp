#include "queue/AdaptadoresEnvio.h"

#include "gateways/evolution/TApiFonivo.h"
#include "gateways/ticket/TDozevazOri.h"
#include "queue/MotivoFalhaEnvio.h"

#include <QFileInfo>

namespace talvora {

AdaptadoresEnvio::AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1,
                                   Avisos& avisos, OpcoesHttp opcoesHttp)
    : Endpoint_(Endpoint), Token_(Token), ApiFonivo1_(ApiFonivo1), avisos_(avisos), opcoesHttp_(std::move(opcoesHttp)) {
}

int AdaptadoresEnvio::Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone,
                                         const QString& pMsg, const QString& Arquivo) const {
    TDozevazOri cliente(Token_, Endpoint_, avisos_, opcoesHttp_);
    const QString codigo =
        Arquivo.isEmpty() ? cliente.SendMessage(pFone, pMsg, pIDUsuario, pIDFila, false, true)
                          : cliente.SendMessageWithAttachment(pFone, pMsg, pIDUsuario, pIDFila, Arquivo, true, true);
    // Only a 2xx answer delivered the message: an error status must fail the row, not count as sent.
    if (const auto& falha = cliente.ultimaFalha())
        throw Erro(motivoFalhaEnvio(*falha));
    return codigo.toInt();
}

QString AdaptadoresEnvio::Enviar_MensagemEvoApi(const QString&, const QString&, const QString& pFone,
                                                const QString& pMsg, const QString& Arquivo, QString& motivo) const {
    motivo.clear();
    QString id;
    try {
        id = Arquivo.isEmpty() ? ApiFonivo1_.EnviarMensagemDeTexto(pFone, pMsg)
                               : ApiFonivo1_.EnviarMensagemDeMidia(pFone, {}, pMsg, Arquivo);
    } catch (const std::exception& e) {
        motivo = motivoFalhaEnvio(e);
    }
    if (!id.isEmpty())
        return id;
    // The client sends a missing file as empty content; whatever the server then said, the file is the cause.
    if (!Arquivo.isEmpty() && !QFileInfo(Arquivo).isFile())
        motivo = QStringLiteral("Arquivo não encontrado: %1").arg(Arquivo);
    else if (motivo.isEmpty())
        motivo = ApiFonivo1_.VersionAPI() == TVersionOption::Unknown
                     ? QStringLiteral("versão da Evolution API desconhecida")
                     : QStringLiteral("resposta sem o id da mensagem");
    return id;
}

} // namespace talvora
