#pragma once

#include "comum/RegistroAtividade.h"
#include "db/ConfigConexao.h"
#include "http/OpcoesHttp.h"
#include "webhook/ConfiguracaoWebhook.h"

#include <memory>
#include <thread>

namespace talvora {

class GravadorWebhook;
class TratadorEventos;

// The listener for the Evolution API's events: POST /webhook/<Segredo> (and /webhook/<Segredo>/<event>, as
// servers that post each event to a path of its own send them), over HTTPS when a certificate is set. It
// serves on threads of its own and writes through a database connection of its own, so it never waits for
// the dispatcher nor makes it wait. A wrong secret is answered 401, any other path or method 404, a body
// over the limit 413, all without reading the body.
class ServidorWebhook {
public:
    // `evolution`: the Evolution API server's address and key, for files the events do not carry.
    ServidorWebhook(ConfiguracaoWebhook config, ConfigConexao banco, QString endpoint, QString token, OpcoesHttp http,
                    RegistroAtividade& registro);
    ~ServidorWebhook();

    // Binds the address and starts serving; throws Erro when it cannot (address in use, certificate unreadable).
    void iniciar();
    // Stops accepting, lets the requests under way finish, and joins the threads.
    void parar();
    // The bound port (the configured one, or the one the system chose for port 0).
    int porta() const { return porta_; }

private:
    struct Http;
    ConfiguracaoWebhook config_;
    RegistroAtividade& registro_;
    std::unique_ptr<GravadorWebhook> gravador_;
    std::unique_ptr<TratadorEventos> tratador_;
    std::unique_ptr<Http> http_;
    std::thread thread_;
    int porta_ = 0;
};

} // namespace talvora
