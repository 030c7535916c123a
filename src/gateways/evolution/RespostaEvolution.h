#pragma once

#include "gateways/evolution/LeituraJson.h"

#include <QByteArray>
#include <optional>

namespace talvora {

// The response body parsed as JSON; nothing when it is not JSON (an empty body included).
std::optional<Json> lerJson(const QByteArray& corpo);

// The id the server gave a sent message: the string member "id" of the member "key". Empty when the answer
// is not JSON or has no "key"; an Erro when it is JSON but not an object, or "key" has no string "id".
QString idDaMensagem(const std::optional<Json>& resposta);

} // namespace talvora
