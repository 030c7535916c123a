/*
 * Builds both gateway deliveries from the service's parameters and returns one of them according
 * to the value of Indice_API_Destino.
 */
#include "delivery/AdaptadoresEnvio.h"

namespace talvora {

AdaptadoresEnvio::AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1,
                                   Avisos& avisos, OpcoesHttp opcoesHttp)
    : ticket_(Endpoint, Token, avisos, std::move(opcoesHttp)), evolution_(ApiFonivo1) {}

EntregaMensagens* AdaptadoresEnvio::entregaPara(const QString& Indice_API_Destino) {
    if (Indice_API_Destino == QLatin1String("1"))
        return &ticket_;
    if (Indice_API_Destino == QLatin1String("2"))
        return &evolution_;
    // Any other value, including empty or "01", gives null, which the caller must check.
    return nullptr;
}

} // namespace talvora
