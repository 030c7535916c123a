#pragma once

#include "comum/Erro.h"

namespace talvora {

// A success status whose body does not say what became of the request (no readable message id): the peer took
// the request, so it may have acted on it, and trying again could do it twice.
class RespostaIlegivel : public Erro {
public:
    explicit RespostaIlegivel(int status)
        : Erro(QStringLiteral("resposta ilegível do gateway (HTTP %1): pode ter sido entregue").arg(status)),
          status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

} // namespace talvora
