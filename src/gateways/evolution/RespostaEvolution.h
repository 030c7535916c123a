#pragma once

#include "comum/JsonDoPar.h"
#include "gateways/evolution/LeituraJson.h"

namespace talvora {

// A success status whose body still reports a failure, {"error":true,…}: a generation-2 server answers a
// restart that way. No management call counts such an answer as done.
bool corpoRelataErro(const Json& resposta);

// The id the server gave a sent message: the string member "id" of the member "key". Empty when the answer
// is not JSON or has no "key"; an Erro when it is JSON but not an object, or "key" has no string "id".
QString idDaMensagem(const std::optional<Json>& resposta);

} // namespace talvora
