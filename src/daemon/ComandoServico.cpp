/*
 * Dispatches the one-word `service` sub-command to the platform's service-manager wrapper and
 * prints a confirmation line after each action that returns normally. `run` hands the stored
 * service-body callback to ServicoSistema::executar, with a log file path beside the settings
 * file. `install` registers this executable's absolute path with the absolute settings path.
 * Unknown words or extra words print the usage line and return 2.
 */
#include "daemon/ComandoServico.h"

#include "comum/Erro.h"
#include "platform/SaidaConsole.h"
#include "platform/ServicoSistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace talvora {
namespace {

// A stop lets a send under way finish within the stop's grace; the wait covers it.
constexpr int kEsperaParadaMs = 90000;

// Exit code 2 means bad usage, the same value the other commands use for Uso.
int uso() {
    std::fprintf(stderr, "Uso: service install|remove|start|stop|run\n");
    return 2;
}

} // namespace

int ComandoServico::executar(const QStringList& argumentos) {
    const QString acao = argumentos.value(0);
    // value(0) gives an empty string when no word was passed. The size test rejects both no words
    // and extra words, such as "service start now", before any action runs.
    if (argumentos.size() != 1)
        return uso();
    const QString servico = ServicoSistema::nome();
    if (acao == QLatin1String("run"))
        return ServicoSistema::executar(
            rodarServico_,
            QFileInfo(arquivoConfiguracao_).absoluteDir().filePath(QStringLiteral("voduda_talvorad.log")));
    if (acao == QLatin1String("install")) {
        // Made absolute because the service manager later starts the program from a different
        // working directory than the one the operator typed in.
        const QString configuracao = QFileInfo(arquivoConfiguracao_).absoluteFilePath();
        // The service started with a missing file would end before the service manager hears from it.
        if (!QFileInfo::exists(configuracao))
            throw Erro(QStringLiteral("Arquivo de configuração não encontrado: %1 (crie-o, mesmo vazio, antes de "
                                      "registrar o serviço)")
                           .arg(configuracao));
        ServicoSistema::instalar(QCoreApplication::applicationFilePath(), configuracao);
        SaidaConsole::escrever(stdout, QStringLiteral("Serviço %1 registrado com %2\n").arg(servico, configuracao));
    } else if (acao == QLatin1String("remove")) {
        ServicoSistema::remover();
        SaidaConsole::escrever(stdout, QStringLiteral("Serviço %1 removido\n").arg(servico));
    } else if (acao == QLatin1String("start")) {
        ServicoSistema::iniciar();
        SaidaConsole::escrever(stdout, QStringLiteral("Serviço %1 iniciado\n").arg(servico));
    } else if (acao == QLatin1String("stop")) {
        ServicoSistema::parar(kEsperaParadaMs);
        SaidaConsole::escrever(stdout, QStringLiteral("Serviço %1 parado\n").arg(servico));
    } else {
        return uso();
    }
    return 0;
}

} // namespace talvora
