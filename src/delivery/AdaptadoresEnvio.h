#pragma once

#include "comum/Avisos.h"
#include "delivery/EntregaEvolution.h"
#include "delivery/EntregaTicket.h"
#include "delivery/SeletorEntrega.h"
#include "http/OpcoesHttp.h"

#include <QString>

namespace talvora {

class TApiFonivo;

// The two gateways the queue delivers through, chosen by the service parameter Indice_API_Destino.
class AdaptadoresEnvio : public SeletorEntrega {
public:
    // `Endpoint` and `Token` are the service's loaded parameters, read at every send (they stay owned by the
    // service and must outlive this object); `ApiFonivo1` is the service's Evolution API client.
    AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1, Avisos& avisos,
                     OpcoesHttp opcoesHttp = {});

    // "1" the ticket system, "2" the Evolution API; none for any other value.
    EntregaMensagens* entregaPara(const QString& Indice_API_Destino) override;

    // Ticket system (EntregaTicket::Enviar_MensagemSaw).
    int Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone, const QString& pMsg,
                           const QString& Arquivo) const {
        return ticket_.Enviar_MensagemSaw(pIDUsuario, pIDFila, pFone, pMsg, Arquivo);
    }
    // Evolution API (EntregaEvolution::Enviar_MensagemEvoApi). The user and queue ids only keep the call alike
    // to the ticket system's.
    QString Enviar_MensagemEvoApi(const QString&, const QString&, const QString& pFone, const QString& pMsg,
                                  const QString& Arquivo, FalhaEnvio& falha) const {
        return evolution_.Enviar_MensagemEvoApi(pFone, pMsg, Arquivo, falha);
    }

private:
    EntregaTicket ticket_;
    EntregaEvolution evolution_;
};

} // namespace talvora
