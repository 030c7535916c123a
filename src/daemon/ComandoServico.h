#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace talvora {

// `service install|remove|start|stop|run`: the service under the system's service manager (Windows). install
// registers this program with the settings file it was given, to run `service run`, which the manager executes;
// its stop request ends the service as SIGTERM does. Where systemd serves, each says so and fails.
class ComandoServico {
public:
    ComandoServico(QString arquivoConfiguracao, std::function<int(std::FILE* registro)> rodarServico)
        : arquivoConfiguracao_(std::move(arquivoConfiguracao)), rodarServico_(std::move(rodarServico)) {}
    // The exit code; Erro for what the system refused.
    int executar(const QStringList& argumentos);

private:
    QString arquivoConfiguracao_;
    std::function<int(std::FILE* registro)> rodarServico_;
};

} // namespace talvora
