#pragma once

#include "comum/Erro.h"

#include <QByteArray>

namespace talvora {

// A request that did not complete (no status, status 0) or that a caller turns into an error because of its
// status. The message carries the status code, the status text and the body, never a credential.
class ErroHttp : public Erro {
public:
    ErroHttp(QString mensagem, int status = 0, QByteArray corpo = {}, bool tempoEsgotado = false)
        : Erro(std::move(mensagem)), status_(status), corpo_(std::move(corpo)), tempoEsgotado_(tempoEsgotado) {}
    int status() const { return status_; }
    const QByteArray& corpo() const { return corpo_; }
    bool transporte() const { return status_ == 0; }
    // The peer did not connect in time or stopped moving bytes (OpcoesHttp), as opposed to refusing or failing.
    bool tempoEsgotado() const { return tempoEsgotado_; }

private:
    int status_;
    QByteArray corpo_;
    bool tempoEsgotado_;
};

} // namespace talvora
