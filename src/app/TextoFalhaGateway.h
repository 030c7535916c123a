#pragma once

#include "comum/Erro.h"

#include <QString>

namespace talvora {

// A gateway's failure as a sentence an operator can act on, in Portuguese, naming the gateway's address
// (scheme, host and port of `endereco`: never a path, user or key). An answer's body is never shown as it came:
// only the messages the gateway wrote for people are quoted. Any other error keeps its own text.
QString textoFalhaGateway(const Erro& erro, const QString& endereco);

} // namespace talvora
