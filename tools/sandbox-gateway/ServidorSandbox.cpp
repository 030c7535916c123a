/*
 * Builds the sandbox server. The simulated customer is constructed first, then both route sets are
 * registered against it on one httplib server. Binding reports the chosen address back to the
 * customer.
 */
#include "ServidorSandbox.h"

#include "RotasEvolution.h"
#include "RotasTicket.h"

namespace talvora::sandbox {

ServidorSandbox::ServidorSandbox(ConfigSandbox config, QuadroMensagens& quadro)
    : cliente_(config.geracao, config.instancia, quadro, config.tempos) {
    registrarRotasEvolution(http_, config.chaveEvolution, quadro, cliente_);
    registrarRotaTicket(http_, config.caminhoTicket, config.tokenTicket, quadro);
}

int ServidorSandbox::vincular(int porta) {
    const char* const local = "127.0.0.1";
    // Port 0 asks httplib for any free port and returns it or -1; a given port is returned only if
    // binding to it succeeds.
    const int aberta = porta == 0 ? http_.bind_to_any_port(local) : (http_.bind_to_port(local, porta) ? porta : -1);
    if (aberta > 0)
        cliente_.definirServidor("http://127.0.0.1:" + std::to_string(aberta));
    return aberta;
}

} // namespace talvora::sandbox
