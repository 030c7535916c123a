#pragma once

#include "comum/JsonDoPar.h"
#include "gateways/evolution/LeituraJson.h"

namespace talvora {

// A success status whose body still reports a failure, {"error":true,…}: a generation-2 server answers a
// restart that way. No management call counts such an answer as done.
bool corpoRelataErro(const Json& resposta);

} // namespace talvora
