/*
 * Detects a failure reported in the body of a successful answer.
 */
#include "gateways/evolution/RespostaEvolution.h"

namespace talvora {

bool corpoRelataErro(const Json& resposta) {
    // Only an object whose "error" is the Boolean true counts; "error":"yes" does not.
    const Json* erro = resposta.is_object() ? leitura_json::membroOpcional(resposta, "error") : nullptr;
    return erro && erro->is_boolean() && erro->get<bool>();
}

} // namespace talvora
