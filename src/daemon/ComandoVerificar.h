#pragma once

#include "app/Configuracao.h"

#include <QString>

namespace talvora {

// `check`: whether this installation can send, one line per step on standard output ("ok", "aviso" or "FALHA"
// and what to do): the settings, the database and its service parameters, and the gateway reached with those
// credentials. The Evolution API is asked for the instance's connection state; the ticket system, which has no
// such question, gets a GET on its send address, which sends nothing but shows whether the token is refused.
// Nothing is written anywhere and no secret is shown.
class ComandoVerificar {
public:
    explicit ComandoVerificar(const Configuracao& config) : config_(config) {}
    // 0 when every step passed, 1 when one failed (the steps after a failed one that need it are not run).
    int executar();

private:
    bool verificarEvolution(const QString& endpoint, const QString& token, const QString& instancia);
    bool verificarTicket(const QString& endpoint, const QString& token);
    void linha(const QString& passo, const QString& texto);

    const Configuracao& config_;
};

} // namespace talvora
