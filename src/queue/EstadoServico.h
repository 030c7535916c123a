#pragma once

#include <QString>

namespace talvora {

// The loaded service parameters and the dispatcher's current row: what the gateways and the dispatcher read.
struct EstadoServico {
    QString Ordem_Fila;          // key of the row being dispatched
    QString Indice_API_Destino;  // "1" ticket system, "2" Evolution API
    QString Indice_Tipo_Envio;   // loaded, no effect
    QString Endpoint;            // deciphered
    QString Token;               // deciphered
    QString NomeInstancia;
    QString DDDPadrao;
};

} // namespace talvora
