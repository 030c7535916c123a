#pragma once

#include "ClienteSimulado.h"
#include "QuadroMensagens.h"

#include <httplib.h>
#include <string>

namespace talvora::sandbox {

// The Evolution API as a real server answers it: the version probe (of the customer's generation), the send
// routes (generation 2 bodies) and the number check, the instance's webhook (set and find, in the generation's
// shape), each behind the `apikey` header; and POST /sandbox/customer {"number","name","text"}, which makes the
// customer write. Every message sent is then delivered and read by the customer.
void registrarRotasEvolution(httplib::Server& http, const std::string& chave, QuadroMensagens& quadro,
                             ClienteSimulado& cliente);

} // namespace talvora::sandbox
