#pragma once

#include "ClienteSimulado.h"
#include "QuadroMensagens.h"

#include <httplib.h>
#include <string>

namespace talvora::sandbox {

struct ConfigSandbox {
    std::string chaveEvolution; // expected `apikey` header
    std::string tokenTicket;    // expected bearer token
    std::string caminhoTicket = "/api/messages/send";
    int geracao = 2;                // of the events the customer's side posts
    std::string instancia = "loja"; // that the customer writes to
    ClienteSimulado::Tempos tempos{};
};

// Both gateways on one loopback port: the Evolution API routes and the ticket system's send path.
class ServidorSandbox {
public:
    ServidorSandbox(ConfigSandbox config, QuadroMensagens& quadro);

    // Binds 127.0.0.1 (0 picks a free port); returns the port, or -1 when it cannot bind.
    int vincular(int porta);
    // Serves until parar(); returns false when serving failed.
    bool servir() { return http_.listen_after_bind(); }
    void parar() { http_.stop(); }
    ClienteSimulado& cliente() { return cliente_; }

private:
    ClienteSimulado cliente_;
    httplib::Server http_;
};

} // namespace talvora::sandbox
