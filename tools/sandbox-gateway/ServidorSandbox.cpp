#include "ServidorSandbox.h"

#include "RotasEvolution.h"
#include "RotasTicket.h"

namespace talvora::sandbox {

ServidorSandbox::ServidorSandbox(ConfigSandbox config, QuadroMensagens& quadro) {
    registrarRotasEvolution(http_, config.chaveEvolution, quadro);
    registrarRotaTicket(http_, config.caminhoTicket, config.tokenTicket, quadro);
}

int ServidorSandbox::vincular(int porta) {
    const char* const local = "127.0.0.1";
    if (porta == 0)
        return http_.bind_to_any_port(local);
    return http_.bind_to_port(local, porta) ? porta : -1;
}

} // namespace talvora::sandbox
