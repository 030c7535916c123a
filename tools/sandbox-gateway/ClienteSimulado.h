#pragma once

#include "EventosWebhook.h"
#include "QuadroMensagens.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace talvora::sandbox {

// The customer on the other side of the sandbox's WhatsApp: what they write reaches the instance's webhook as
// `messages.upsert`, and each message the service sends them is delivered and then read (`messages.update`
// DELIVERY_ACK, then READ). Events go out on a thread of their own, each when it is due; one that is not answered
// with 2xx is posted again later, identical, as a server does, while later events may overtake it.
class ClienteSimulado {
public:
    struct Tempos {
        int entregaMs = 2000; // after a send, until the phone reports it delivered
        int leituraMs = 4000; // after a send, until it is read
        int novaTentativaMs = 1000;
        int tentativas = 60; // the service may still be starting
    };

    ClienteSimulado(int geracao, std::string instancia, QuadroMensagens& quadro, Tempos tempos);
    ClienteSimulado(int geracao, std::string instancia, QuadroMensagens& quadro)
        : ClienteSimulado(geracao, std::move(instancia), quadro, Tempos{}) {}
    ~ClienteSimulado();

    int geracao() const { return origem_.geracao; }
    const std::string& instancia() const { return origem_.instancia; }
    // Where events go (http only); `porEvento` appends the event's name ("/messages-upsert"). With an empty URL the
    // customer's messages wait for one and no receipts are made. Returns false for a URL it cannot post to.
    bool definirWebhook(const std::string& url, bool porEvento);
    std::string webhook() const;
    bool porEvento() const;
    void definirServidor(const std::string& url);

    void mensagemDoCliente(const std::string& numero, const std::string& nome, const std::string& texto);
    void mensagemEnviada(const std::string& remoteJid, const std::string& id);

private:
    using Relogio = std::chrono::steady_clock;
    struct Pendente {
        nlohmann::ordered_json corpo;
        std::string resumo; // the board's line, without the outcome
        int tentativa = 0;
    };
    void agendar(Relogio::time_point quando, Pendente p);
    void laco();
    bool postar(const Pendente& p, const std::string& url, bool porEvento, std::string& resultado);

    QuadroMensagens& quadro_;
    const Tempos tempos_;
    mutable std::mutex mutex_;
    std::condition_variable mudou_;
    OrigemEventos origem_;
    bool porEvento_ = false;
    std::multimap<Relogio::time_point, Pendente> fila_;
    bool parar_ = false;
    std::thread thread_;
};

} // namespace talvora::sandbox
