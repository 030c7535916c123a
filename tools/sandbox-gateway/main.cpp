#include "ServidorSandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

using namespace talvora::sandbox;

// Stand-in for the Evolution API (generation 2) and the ticket system on 127.0.0.1, printing each message
// it receives. The keys come from the command line: a sandbox has no key of its own.
int main(int argc, char** argv) {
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
    opcoes.addOptions({porta, chave, token, caminho});
    opcoes.process(app);

    bool numero = false;
    const int portaPedida = opcoes.value(porta).toInt(&numero);
    if (!numero || portaPedida < 0 || portaPedida > 65535)
        opcoes.showHelp(2);
    if (opcoes.value(chave).isEmpty() || opcoes.value(token).isEmpty() || !opcoes.value(caminho).startsWith(u'/')) {
        std::cerr << "--apikey and --ticket-token are required and not empty; --ticket-path must begin with /\n";
        return 2;
    }

    QuadroMensagens quadro(std::cout);
    ServidorSandbox servidor(
        {opcoes.value(chave).toStdString(), opcoes.value(token).toStdString(), opcoes.value(caminho).toStdString()},
        quadro);
    const int portaAberta = servidor.vincular(portaPedida);
    if (portaAberta < 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << portaPedida << '\n';
        return 1;
    }
    quadro.escrever(QStringLiteral("listening on http://127.0.0.1:%1 (ticket path %2)")
                        .arg(portaAberta)
                        .arg(opcoes.value(caminho)));
    return servidor.servir() ? 0 : 1;
}
