#pragma once

#include "app/Configuracao.h"

namespace talvora {

// `status [--json]`: prints the queue's summary (rows by state, the last delivery, the sessions' next sending
// times, the failures of the last hour, whether a service dispatches the queue, the day's sent, delivered, read,
// received and refused figures and each Evolution instance's connection) for the operator, or as JSON
// for programs. Throws Erro when the database cannot be read; returns the exit code.
class ComandoStatus {
public:
    explicit ComandoStatus(const Configuracao& config) : config_(config) {}

    int executar(bool json);

private:
    const Configuracao& config_;
};

} // namespace talvora
