#pragma once

#include "comum/Erro.h"

#include <QByteArray>

namespace talvora {

// A request that did not complete (no status, status 0) or that a caller turns into an error because of its
// status. The message carries the status code, the status text and the body, never a credential.
class ErroHttp : public Erro {
public:
    // What went wrong below HTTP, for a caller that must tell a passing fault from a lasting one.
    enum class Transporte {
        Nenhum,               // an answer came (a status the caller refused)
        ConexaoRecusada,      // nobody listens at the address
        NomeNaoResolvido,     // the host or proxy name is unknown
        Tls,                  // the TLS handshake or the certificate check failed
        TempoEsgotado,        // no answer within the connect or transfer time-out
        ConexaoInterrompida,  // the connection broke, or closed without an answer
        Interrompido,         // the process is stopping and the request outlived the stop's grace
        Outro,
    };

    ErroHttp(QString mensagem, int status = 0, QByteArray corpo = {}, Transporte transporte = Transporte::Nenhum,
             bool pedidoEnviado = false)
        : Erro(std::move(mensagem)), status_(status), corpo_(std::move(corpo)), transporte_(transporte),
          pedidoEnviado_(pedidoEnviado || status != 0) {}
    int status() const { return status_; }
    const QByteArray& corpo() const { return corpo_; }
    bool transporte() const { return status_ == 0; }
    Transporte falhaTransporte() const { return transporte_; }
    // The peer did not connect in time or stopped moving bytes (OpcoesHttp), as opposed to refusing or failing.
    bool tempoEsgotado() const { return transporte_ == Transporte::TempoEsgotado; }
    // The whole request reached the peer before the failure: it may have acted on it.
    bool pedidoEnviado() const { return pedidoEnviado_; }

private:
    int status_;
    QByteArray corpo_;
    Transporte transporte_;
    bool pedidoEnviado_;
};

} // namespace talvora
