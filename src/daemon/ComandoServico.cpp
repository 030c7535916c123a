#include "daemon/ComandoServico.h"

#include "comum/Erro.h"
#include "platform/ServicoSistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace talvora {
namespace {

// A stop lets a send under way finish within the stop's grace; the wait covers it.
constexpr int kEsperaParadaMs = 90000;

int uso() {
    std::fprintf(stderr, "Uso: service install|remove|start|stop|run\n");
    return 2;
}

} // namespace

int ComandoServico::executar(const QStringList& argumentos) {
    const QString acao = argumentos.value(0);
    if (argumentos.size() != 1)
        return uso();
    const QString servico = ServicoSistema::nome();
    if (acao == QLatin1String("run"))
        return ServicoSistema::executar(rodarServico_, QFileInfo(arquivoConfiguracao_).absoluteDir().filePath(
                                                           QStringLiteral("voduda_talvorad.log")));
    if (acao == QLatin1String("install")) {
        const QString configuracao = QFileInfo(arquivoConfiguracao_).absoluteFilePath();
        // The service started with a missing file would end before the service manager hears from it.
        if (!QFileInfo::exists(configuracao))
            throw Erro(QStringLiteral("Arquivo de configuração não encontrado: %1 (crie-o, mesmo vazio, antes de "
                                      "registrar o serviço)")
                           .arg(configuracao));
        ServicoSistema::instalar(QCoreApplication::applicationFilePath(), configuracao);
        std::printf("Serviço %s registrado com %s\n", qUtf8Printable(servico), qUtf8Printable(configuracao));
    } else if (acao == QLatin1String("remove")) {
        ServicoSistema::remover();
        std::printf("Serviço %s removido\n", qUtf8Printable(servico));
    } else if (acao == QLatin1String("start")) {
        ServicoSistema::iniciar();
        std::printf("Serviço %s iniciado\n", qUtf8Printable(servico));
    } else if (acao == QLatin1String("stop")) {
        ServicoSistema::parar(kEsperaParadaMs);
        std::printf("Serviço %s parado\n", qUtf8Printable(servico));
    } else {
        return uso();
    }
    return 0;
}

} // namespace talvora
