/*
 * Reads the label array into TEtiquetas. Each element must be an object, and each of its four
 * members may be missing or null, giving empty text.
 */
#include "gateways/evolution/MapeamentoEtiquetas.h"

namespace talvora::mapeamento_etiquetas {
namespace lj = leitura_json;

TEtiquetas lerEtiquetas(const Json& resposta) {
    TEtiquetas etiquetas;
    for (const Json& elemento : lj::lista(resposta)) {
        const Json& e = lj::objeto(elemento);
        etiquetas.append({lj::textoOuVazio(e, "id"), lj::textoOuVazio(e, "name"), lj::textoOuVazio(e, "color"),
                          lj::textoOuVazio(e, "predefinedId")});
    }
    return etiquetas;
}

} // namespace talvora::mapeamento_etiquetas
