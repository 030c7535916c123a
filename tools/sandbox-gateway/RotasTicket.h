#pragma once

#include "QuadroMensagens.h"

#include <httplib.h>
#include <string>

namespace talvora::sandbox {

// The ticket system's send path: a bearer token, then a JSON text message or a multipart form with one file.
void registrarRotaTicket(httplib::Server& http, const std::string& caminho, const std::string& token,
                         QuadroMensagens& quadro);

} // namespace talvora::sandbox
