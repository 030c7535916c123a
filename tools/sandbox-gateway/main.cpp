/*
 * Command-line entry of the sandbox. It parses and validates the options, builds ServidorSandbox
 * around a QuadroMensagens on standard output, queues the customer's --say messages, binds, then
 * blocks while serving. Option errors exit with status 2; binding or serving failures exit with 1.
 */
#include "ServidorSandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

using namespace talvora::sandbox;

// Stand-in for the Evolution API and the ticket system on 127.0.0.1, printing each message it receives, and for
// the customer who writes to the shop and reads its answers (through the service's webhook). The keys come from
// the command line: a sandbox has no key of its own.
int main(int argc, char** argv) {
    // QCoreApplication must exist for QCommandLineParser::process, which handles --help and
    // unknown options by itself.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("voduda_sandbox_gateway"));
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Sandbox gateway for the demo and end-to-end tests."));
    opcoes.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                   QStringLiteral("port"), QStringLiteral("8099"));
    const QCommandLineOption chave(QStringLiteral("apikey"), QStringLiteral("Evolution API key to accept."),
                                   QStringLiteral("key"));
    const QCommandLineOption token(QStringLiteral("ticket-token"),
                                   QStringLiteral("Bearer token the ticket system accepts."), QStringLiteral("token"));
    const QCommandLineOption caminho(QStringLiteral("ticket-path"), QStringLiteral("Ticket system send path."),
                                     QStringLiteral("path"), QStringLiteral("/api/messages/send"));
    const QCommandLineOption geracao(QStringLiteral("generation"),
                                     QStringLiteral("Evolution API generation the webhook events and the version "
                                                    "probe follow: 1 (1.8.x) or 2 (2.3.x)."),
                                     QStringLiteral("1|2"), QStringLiteral("2"));
    const QCommandLineOption instancia(QStringLiteral("instance"), QStringLiteral("Instance the customer writes to."),
                                       QStringLiteral("name"), QStringLiteral("loja"));
    const QCommandLineOption webhook(QStringLiteral("webhook"),
                                     QStringLiteral("The service's webhook URL (http://…/webhook/<secret>); "
                                                    "POST /webhook/set/{instance} sets it too."),
                                     QStringLiteral("url"));
    const QCommandLineOption cliente(QStringLiteral("customer"), QStringLiteral("The customer's number (digits)."),
                                     QStringLiteral("number"), QStringLiteral("5582999990003"));
    const QCommandLineOption nome(QStringLiteral("customer-name"), QStringLiteral("The customer's push name."),
                                  QStringLiteral("name"), QStringLiteral("Carla"));
    const QCommandLineOption diz(QStringLiteral("say"),
                                 QStringLiteral("A message the customer sends once a webhook is known (repeatable)."),
                                 QStringLiteral("text"));
    opcoes.addOptions({porta, chave, token, caminho, geracao, instancia, webhook, cliente, nome, diz});
    opcoes.process(app);

    bool numero = false;
    const int portaPedida = opcoes.value(porta).toInt(&numero);
    // toInt fails on anything but an integer, so "80a" or an empty value shows the help; showHelp
    // ends the process with status 2.
    if (!numero || portaPedida < 0 || portaPedida > 65535)
        opcoes.showHelp(2);
    // The routes compare key and token exactly, so an empty one is refused here. The ticket path
    // must begin with "/" because it is matched against the full request path.
    if (opcoes.value(chave).isEmpty() || opcoes.value(token).isEmpty() || !opcoes.value(caminho).startsWith(u'/')) {
        std::cerr << "--apikey and --ticket-token are required and not empty; --ticket-path must begin with /\n";
        return 2;
    }

    const QString geracaoPedida = opcoes.value(geracao);
    // Compared as text, so "02" or " 2" are refused even though toInt would accept them.
    if (geracaoPedida != QLatin1String("1") && geracaoPedida != QLatin1String("2")) {
        std::cerr << "--generation is 1 or 2\n";
        return 2;
    }

    // Declared before servidor so that it outlives the server, whose route handlers hold a
    // reference to it.
    QuadroMensagens quadro(std::cout);
    // Fills ConfigSandbox in member order (key, token, path, generation, instance); tempos keeps
    // its default.
    ServidorSandbox servidor({opcoes.value(chave).toStdString(), opcoes.value(token).toStdString(),
                              opcoes.value(caminho).toStdString(), geracaoPedida.toInt(),
                              opcoes.value(instancia).toStdString()},
                             quadro);
    // An absent --webhook passes an empty string; a value the client rejects ends with status 2
    // before binding.
    if (!servidor.cliente().definirWebhook(opcoes.value(webhook).toStdString(), false)) {
        std::cerr << "--webhook must be an http:// URL\n";
        return 2;
    }
    // Each --say is queued in the order given, before the port is bound. Number and name go as
    // typed, without the "@" stripping the customer route applies.
    for (const QString& texto : opcoes.values(diz))
        servidor.cliente().mensagemDoCliente(opcoes.value(cliente).toStdString(), opcoes.value(nome).toStdString(),
                                             texto.toStdString());
    const int portaAberta = servidor.vincular(portaPedida);
    if (portaAberta < 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << portaPedida << '\n';
        return 1;
    }
    quadro.escrever(QStringLiteral("listening on http://127.0.0.1:%1 (ticket path %2)")
                        .arg(portaAberta)
                        .arg(opcoes.value(caminho)));
    // servir blocks until parar or a failure, and a false return becomes exit status 1.
    return servidor.servir() ? 0 : 1;
}
