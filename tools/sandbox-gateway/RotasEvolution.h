#pragma once

#include "QuadroMensagens.h"

#include <httplib.h>
#include <string>

namespace talvora::sandbox {

// Generation 2 of the Evolution API as a real server answers it: the version probe, the three send routes
// and the number check, each behind the `apikey` header.
void registrarRotasEvolution(httplib::Server& http, const std::string& chave, QuadroMensagens& quadro);

} // namespace talvora::sandbox
