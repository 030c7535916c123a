#pragma once

#include <QString>
#include <cstdio>
#include <functional>

namespace talvora {

// The service as the system's service: the service manager on Windows; elsewhere systemd runs the program
// through the unit file the package installs, so only `executar` has work to do there.
namespace ServicoSistema {
// The name the service is registered under.
QString nome();
// Registers the service to start with the system as `programa --settings configuracao service run`. Throws Erro
// with the system's reason (or, where systemd serves, what to do instead).
void instalar(const QString& programa, const QString& configuracao);
void remover();
void iniciar();
// Asks the service manager to stop the service and waits up to `esperaMs` for it to end.
void parar(int esperaMs);
// Runs `servico` (the service's run, returning the exit code) for the service manager, whose stop request reaches
// it as a Ctrl+C or SIGTERM does, giving it where its activity lines go: the Windows service manager gives the
// process no standard error, so there they are appended to `arquivoRegistro`; elsewhere standard error, which
// journald keeps. Throws Erro when the process was not started by the service manager.
int executar(const std::function<int(std::FILE* registro)>& servico, const QString& arquivoRegistro);
} // namespace ServicoSistema

} // namespace talvora
