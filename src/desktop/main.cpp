#include "app/Configuracao.h"
#include "app/OperacoesConsole.h"
#include "app/ServicoTalvora.h"
#include "comum/Erro.h"
#include "console/AvisosCaixa.h"
#include "console/ImagensTalvora.h"
#include "console/TfrmPrincipalTL.h"
#include "http/ClienteHttp.h"
#include "platform/CaminhosPadrao.h"
#include "platform/SinaisEncerramento.h"
#include "reportsgui/AberturaRepositorio.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace talvora;

namespace {

std::atomic<bool> emExecucao{false};

// Qt ends the program with exit() when its display goes away (the X server ended, the session was closed), with
// no window left to say anything in: the operator reading the session's log learns what that means here.
void avisarTelaPerdida() {
    if (emExecucao.exchange(false))
        std::fputs("voduda_talvora: a conexão com a tela foi perdida e o programa terminou. Inicie-o de novo; uma "
                   "mensagem que estava sendo enviada aparece na lista de erros como possivelmente entregue.\n",
                   stderr);
}

} // namespace

// The desktop program. Any argument at all selects the restart path (the last connection, no chooser); its
// own options therefore come from the settings file, named by VODUDA_TALVORA_SETTINGS or at its default place.
int main(int argc, char** argv) {
    // libcurl's global state must exist before the reachability thread starts.
    ClienteHttp::iniciarGlobal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voduda_talvora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Voduda Talvora"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("voduda-talvora"));
    QApplication::setWindowIcon(ImagensTalvora::iconeAplicativo());
    // Hidden in the tray, the program has no window open and must go on running.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString arquivo = qEnvironmentVariable("VODUDA_TALVORA_SETTINGS", CaminhosPadrao::arquivoConfiguracao());
    Configuracao config;
    try {
        config = Configuracao::ler(arquivo);
    } catch (const Erro& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Voduda Talvora"), e.mensagem());
        return 1;
    }

    // A stop signal (the session ending, a service manager) reaches a send in flight through this at once; the
    // window's own close waits for the send, which its time limits bound.
    config.parada = std::make_shared<PedidoParada>(config.carenciaEncerramentoSegundos);
    SinaisEncerramento sinais(config.parada.get());
    QObject::connect(&sinais, &SinaisEncerramento::encerrar, &app, [] { QCoreApplication::exit(0); });
    RegistroAtividade registro;
    AvisosCaixa avisos;
    RelogioSistema relogio;
    Conexao conexao(config.configConexao(), &relogio);
    ServicoTalvora servico(config, conexao, registro, avisos, relogio);
    OperacoesConsole operacoes(servico, conexao, registro, avisos, relogio);
    TfrmPrincipalTL janela(servico, operacoes, conexao, registro, avisos, config);
    // Ctrl+R: the report repository's sequence opens the explorer, which logs its own failures.
    PerguntasDialogos perguntas;
    servico.definirRepositorioRelatorios([&] {
        abrirRepositorioRelatorios(
            &janela, conexao, perguntas, registro,
            [&](const QString& erro) { servico.armazem().GravarLog(QString(), QString(), erro); },
            [&] { janela.show(); });
        return QString();
    });
    QObject::connect(&janela, &TfrmPrincipalTL::encerrarPrograma, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    janela.show();
    QTimer::singleShot(0, &janela, [&] { janela.iniciar(argc > 1); });
    std::atexit(avisarTelaPerdida);
    emExecucao = true;
    const int r = QApplication::exec();
    emExecucao = false;
    // The reachability thread stops before the window goes.
    servico.parar();
    registro.descarregar(true);
    return r;
}
