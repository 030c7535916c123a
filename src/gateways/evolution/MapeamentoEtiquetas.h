#pragma once

#include "gateways/evolution/LeituraJson.h"
#include "gateways/evolution/RegistrosContatos.h"

namespace talvora::mapeamento_etiquetas {

// The array of /label/findLabels, one label per object; a missing or null member gives empty text.
// Throws Erro on any other shape.
TEtiquetas lerEtiquetas(const Json& resposta);

} // namespace talvora::mapeamento_etiquetas
