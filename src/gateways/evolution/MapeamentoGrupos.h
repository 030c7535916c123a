#pragma once

#include "gateways/evolution/LeituraJson.h"
#include "gateways/evolution/RegistrosContatos.h"

namespace talvora::mapeamento_grupos {

// The array of /group/fetchAllGroups, one group per object. Throws Erro on any other shape.
TGrupos lerGrupos(const Json& resposta);

// The "participants" array of /group/participants into `destino`. `destino` gets the array's length first,
// so after an Erro in the middle the members not yet read stay empty.
void lerMembrosGrupo(const Json& resposta, TGrupoMembros& destino);

} // namespace talvora::mapeamento_grupos
