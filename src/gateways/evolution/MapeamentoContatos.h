#pragma once

#include "gateways/evolution/LeituraJson.h"
#include "gateways/evolution/RegistrosContatos.h"

namespace talvora::mapeamento_contatos {

// The array of /chat/findContacts, one contact per object. Throws Erro on any other shape.
TContatos lerContatos(const Json& resposta);

// One profile of /chat/fetchProfile into `destino`, in the order "wuid", "picture", "name". An object without
// members leaves it empty. Throws Erro when "wuid" or "picture" is missing; what was read before stays.
void lerDadosContato(const Json& resposta, TContato& destino);

// {"wuid":…,"profilePictureUrl":…}, both required; a null gives empty text. `Filepath` stays empty.
TFotoPerfilResponse lerFotoPerfil(const Json& resposta);

} // namespace talvora::mapeamento_contatos
