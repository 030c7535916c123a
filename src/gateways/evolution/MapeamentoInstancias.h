#pragma once

#include "gateways/evolution/LeituraJson.h"
#include "gateways/evolution/RegistrosInstancia.h"

#include <optional>

namespace talvora::mapeamento_instancias {

// The list of /instance/fetchInstances: generation 2 rows, or generation 1 elements wrapping an "instance".
// Throws Erro when the answer is not an array or a Boolean setting cannot be read as one.
TInstances lerInstancias(const Json& resposta);

// One instance (the ?instanceName= form of the list): nothing when the object has no "instance" object.
// Throws Erro when the answer is not an object.
std::optional<TInstanceDetail> lerDadosInstancia(const Json& resposta);

// The same query as generation 2 answers it, an array of flat rows: the row whose "name" is `nome`, read into
// the same fields plus the kind of integration and the settings when the row has them; nothing when no row has
// that name. Throws Erro when the answer is not an array.
std::optional<TInstanceDetail> lerDadosInstanciaDaLista(const Json& resposta, const QString& nome);

// {"instance":{"instanceName":…,"state":…}}; every member required.
TInstanceStatus lerStatusInstancia(const Json& resposta);

// The answer of /instance/create: nothing when "instance" is not an object or "hash" is neither an object
// nor a string. Throws Erro when the answer is not an object or a required member is missing.
std::optional<TInstanceResponse> lerInstanciaCriada(const Json& resposta);

} // namespace talvora::mapeamento_instancias
