#pragma once

#include "app/Configuracao.h"

#include <QCommandLineParser>

namespace talvora {

// `webhook set --url URL [--instance NAME]` points the instance's webhook on the Evolution API server at this
// service's listener (URL + "/webhook/" + [Webhook] Segredo), with the events the listener reads and media inline;
// `webhook show` prints what the server keeps. The server, key and default instance come from the service
// parameters row. The secret is masked in everything printed. Returns the exit code (README: "webhook").
class ComandoWebhook {
public:
    enum Saida { Ok = 0, Falha = 1, Uso = 2, SemParametros = 3, Inacessivel = 4, ChaveRecusada = 5 };

    ComandoWebhook(const Configuracao& config, const QCommandLineParser& opcoes) : config_(config), opcoes_(opcoes) {}
    static void declararOpcoes(QCommandLineParser& p);

    int executar(const QStringList& argumentos);

private:
    int definir();
    int mostrar();

    const Configuracao& config_;
    const QCommandLineParser& opcoes_;
};

} // namespace talvora
