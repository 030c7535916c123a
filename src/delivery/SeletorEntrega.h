#pragma once

#include "delivery/EntregaMensagens.h"

#include <QString>

namespace talvora {

// What the dispatcher needs of the gateways: the one a row goes through, chosen by the service parameter
// Indice_API_Destino. The queue depends on this and on EntregaMensagens only, never on a gateway's client.
class SeletorEntrega {
public:
    virtual ~SeletorEntrega() = default;
    // None for a value that names no gateway.
    virtual EntregaMensagens* entregaPara(const QString& Indice_API_Destino) = 0;
};

} // namespace talvora
