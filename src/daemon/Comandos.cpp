/*
 * Parses the program's command line and dispatches to one sub-command. With no command, it runs
 * the service until a signal or a start-up failure ends the Qt event loop. Parse errors, help and
 * version are handled before any settings file is read. The settings file is then chosen, read
 * once into Configuracao, and passed on. Sub-commands that take their own words receive the
 * positional arguments after the command name. An Erro thrown below is printed on standard error
 * and becomes exit code 1.
 */
#include "daemon/Comandos.h"

#include "app/Configuracao.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "comum/Erro.h"
#include "daemon/ArquivoConfiguracao.h"
#include "daemon/ComandoRelatorio.h"
#include "daemon/ComandoServico.h"
#include "daemon/ComandoStatus.h"
#include "daemon/ComandoVerificar.h"
#include "daemon/ComandoWebhook.h"
#include "platform/CaminhosPadrao.h"
#include "platform/SaidaConsole.h"
#include "platform/SinaisEncerramento.h"
#include "reports/TGerenciadorTabelaRB.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace talvora::Comandos {
namespace {

// Exit codes of the dispatcher and of the service run: 0 for success, 1 for a runtime failure, 2
// for bad usage.
enum Saida { Ok = 0, FalhaExecucao = 1, Uso = 2 };

void escreverErro(const QString& texto) {
    SaidaConsole::escrever(stderr, texto + QLatin1Char('\n'));
}

// Activity lines go to `saida` with a timestamp: standard error, which journald keeps, or the Windows service's
// log file. Lines added on another thread (the webhook listener's) are written by the main thread, in order,
// through the registry's own context.
void ligarRegistro(RegistroAtividade& registro, std::FILE* saida) {
    QObject::connect(&registro, &RegistroAtividade::linhaAdicionada, &registro, [saida](const QString& linha) {
        SaidaConsole::escrever(saida,
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
                                   linha + QLatin1Char('\n'));
        // Flushed after each line so a log file shows every line at once, even if the process is
        // then stopped abruptly.
        std::fflush(saida);
    });
}

// An installation check must not wait for ever on a start-up that keeps retrying.
constexpr int kEsperaEmExecucaoMs = 10000;

// saida is standard error for console runs. The `service run` path passes the file it receives
// from the platform wrapper.
int rodarServico(Configuracao config, bool pararAoIniciar, std::FILE* saida = stderr) {
    // Made here so the signal handler reaches a request in flight on the main thread.
    config.parada = std::make_shared<PedidoParada>(config.carenciaEncerramentoSegundos);
    RegistroAtividade registro;
    ligarRegistro(registro, saida);
    QString ultimaLinha;
    QObject::connect(&registro, &RegistroAtividade::linhaAdicionada, &registro,
                     [&](const QString& linha) { ultimaLinha = linha; });
    AvisosRegistro avisos(registro);
    if (const QString aviso = config.avisoPermissaoChave(); !aviso.isEmpty())
        registro.adicionar(QStringLiteral("Aviso: ") + aviso);
    RelogioSistema relogio;
    Conexao conexao(config.configConexao(), &relogio);
    ServicoTalvora servico(config, conexao, registro, avisos, relogio);
    SinaisEncerramento sinais(config.parada.get());
    // Set before every deliberate stop, so that the Parado phase the stop causes is not mistaken
    // for a failed start-up.
    bool encerrando = false;
    QObject::connect(&sinais, &SinaisEncerramento::encerrar, [&](int) {
        registro.adicionar(QStringLiteral("Encerrando..."));
        encerrando = true;
        servico.parar();
        QCoreApplication::exit(Ok);
    });
    QObject::connect(&servico, &ServicoTalvora::faseAlterada, [&](ServicoTalvora::Fase fase) {
        // With --stop-when-running, reaching EmExecucao is the success case: the service is
        // stopped and the loop ends with 0.
        if (fase == ServicoTalvora::Fase::EmExecucao && pararAoIniciar) {
            encerrando = true;
            servico.parar();
            QCoreApplication::exit(Ok);
        } else if (fase == ServicoTalvora::Fase::Parado && !encerrando) {
            // The start-up could not complete (another service holds the queue, no last connection, a
            // start-up error): end with a failure so the service manager shows it and may try again.
            QCoreApplication::exit(FalhaExecucao);
        }
    });
    QTimer limite;
    limite.setSingleShot(true);
    limite.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5 % early
    QObject::connect(&limite, &QTimer::timeout, [&] {
        // The connection's last failure names the problem directly, so it is preferred. The last
        // activity line is used only when there is no such failure.
        const QString motivo = conexao.ultimaFalha().isEmpty() ? ultimaLinha : conexao.ultimaFalha();
        escreverErro(QStringLiteral("Erro: o serviço não entrou em execução em %1 s: %2")
                         .arg(kEsperaEmExecucaoMs / 1000)
                         .arg(motivo));
        encerrando = true;
        servico.parar();
        QCoreApplication::exit(FalhaExecucao);
    });
    // The time-out is armed only for the installation check; a normal run waits for start-up with
    // no limit.
    if (pararAoIniciar)
        limite.start(kEsperaEmExecucaoMs);
    // Inside the event loop, so a start-up that ends at once can still end the loop.
    QTimer::singleShot(0, &servico, [&] { servico.FormCreate(true); });
    const int r = QCoreApplication::exec();
    // Called again after the loop so that every way out of exec, including a signal or a failed
    // start-up, passes through parar before the registry is flushed.
    servico.parar();
    registro.descarregar(true);
    return r;
}

int instalar(const Configuracao& config) {
    // Only the embedded backend is installed by this command; a SQL Server configuration ends with
    // usage code 2.
    if (config.backend != Backend::Embutido) {
        escreverErro(QStringLiteral(
            "install cria o banco embutido; com [Banco] Backend=sqlserver as tabelas ficam no SQL Server."));
        return Uso;
    }
    Conexao conexao(ConfigConexao::embutida(config.pastaDados));
    // instalarEmbutido runs before the connection is switched to QN_Principal, where the report
    // table is then created.
    instalarEmbutido(conexao);
    conexao.usarBanco(QStringLiteral("QN_Principal"));
    TGerenciadorTabelaRB(conexao).CriarTabelaReportBuild();
    SaidaConsole::escrever(stdout, QStringLiteral("Instalação embutida pronta em %1\n").arg(config.pastaDados));
    return Ok;
}

int gravarParametros(const Configuracao& config, const QCommandLineParser& p) {
    const CifraConfiguracao cifra(config.chaveCrypt);
    // The key is checked before any option is read or the database is opened, so parameters are
    // never written without a key.
    if (!cifra.temChave())
        throw Erro(
            QStringLiteral("Defina [Servico] ChaveCrypt no arquivo de configuração antes de gravar os parâmetros."));
    ParametrosServico::Valores v;
    v.indiceApiDestino = p.value(QStringLiteral("gateway"));
    v.endpoint = p.value(QStringLiteral("endpoint"));
    v.token = p.value(QStringLiteral("token"));
    v.nomeInstancia = p.value(QStringLiteral("instance"));
    v.dddPadrao = p.value(QStringLiteral("area-code"));
    v.autoEnvioHr1 = p.value(QStringLiteral("window-start"));
    v.autoEnvioHr2 = p.value(QStringLiteral("window-end"));
    // enforce-window is a flag, and its presence means true. The other values are taken as given
    // and are empty when their option is absent.
    v.autoEnvioHrHabilitar = p.isSet(QStringLiteral("enforce-window"));
    RelogioSistema relogio;
    Conexao conexao(config.configConexao(), &relogio);
    // Checked after construction but before abrir, so a SQL Server configuration fails without
    // connecting.
    if (!conexao.embutido())
        throw Erro(
            QStringLiteral("parameters grava no banco embutido; no SQL Server use a tela de parâmetros do ERP."));
    conexao.abrir();
    ParametrosServico::gravar(conexao, cifra, v);
    SaidaConsole::escrever(stdout, QStringLiteral("Parâmetros gravados.\n"));
    return Ok;
}

} // namespace

int executar(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Voduda Talvora: envia e interpreta mensagens de WhatsApp da fila do ERP."));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({QStringLiteral("settings"),
                 QStringLiteral("Arquivo de configuração (padrão: VODUDA_TALVORA_SETTINGS, %1 ou %2).")
                     .arg(CaminhosPadrao::arquivoConfiguracaoSistema(), CaminhosPadrao::arquivoConfiguracao()),
                 QStringLiteral("FILE")});
    p.addOption({QStringLiteral("stop-when-running"),
                 QStringLiteral("Inicia, informa quando está em execução e termina (verificação de instalação).")});
    for (const auto& [nome, descricao] : std::initializer_list<std::pair<const char*, const char*>>{
             {"gateway", "parameters: 1 sistema de tickets, 2 Evolution API"},
             {"endpoint", "parameters: endereço do gateway"},
             {"token", "parameters: chave ou token do gateway"},
             {"instance", "parameters, webhook: nome da instância da Evolution API"},
             {"area-code", "parameters: DDD padrão"},
             {"window-start", "parameters: início da janela de envio (HH:mm)"},
             {"window-end", "parameters: fim da janela de envio (HH:mm)"}})
        p.addOption({QLatin1String(nome), QString::fromUtf8(descricao), QStringLiteral("VALUE")});
    p.addOption({QStringLiteral("enforce-window"), QStringLiteral("parameters: respeitar a janela de envio")});
    p.addOption({QStringLiteral("json"), QStringLiteral("status: saída em JSON")});
    ComandoRelatorio::declararOpcoes(p);
    ComandoWebhook::declararOpcoes(p);
    p.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("install | parameters | encipher TEXT | status | check | report list|export|import|render | "
                       "webhook set|show | service install|remove|start|stop "
                       "(nenhum: executa o serviço)"));
    // Written here rather than by QCommandLineParser::process, which on Windows shows them in a message box when it
    // sees no console window (a console without a window, as under a service manager or a pipe, included).
    if (!p.parse(argumentos)) {
        escreverErro(p.errorText());
        return FalhaExecucao;
    }
    if (p.isSet(QStringLiteral("help"))) {
        SaidaConsole::escrever(stdout, p.helpText());
        return Ok;
    }
    if (p.isSet(QStringLiteral("version"))) {
        SaidaConsole::escrever(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                                           QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return Ok;
    }

    QString arquivo = p.value(QStringLiteral("settings"));
    // Without --settings, a file is chosen and the line describing that choice goes to standard
    // error. An explicit path that does not exist is usage code 2, with no fallback to the default
    // files.
    if (!p.isSet(QStringLiteral("settings"))) {
        const ArquivoConfiguracao escolhido = ArquivoConfiguracao::escolher();
        arquivo = escolhido.caminho;
        escreverErro(escolhido.linha);
    } else if (!QFile::exists(arquivo)) {
        escreverErro(QStringLiteral("Arquivo de configuração não encontrado: ") + arquivo);
        return Uso;
    }
    try {
        const Configuracao config = Configuracao::ler(arquivo);
        const QStringList posicionais = p.positionalArguments();
        const QString comando = posicionais.value(0);
        // With no command word, the service runs in the foreground; --stop-when-running turns the
        // run into the installation check.
        if (comando.isEmpty())
            return rodarServico(config, p.isSet(QStringLiteral("stop-when-running"))); // the service logs them
        // Warnings from the settings file are printed once, prefixed by its path, before any
        // sub-command runs.
        for (const QString& aviso : config.avisos)
            escreverErro(QStringLiteral("%1: %2").arg(arquivo, aviso));
        if (comando == QLatin1String("install"))
            return instalar(config);
        if (comando == QLatin1String("parameters"))
            return gravarParametros(config, p);
        if (comando == QLatin1String("check"))
            return ComandoVerificar(config).executar();
        if (comando == QLatin1String("status"))
            return ComandoStatus(config).executar(p.isSet(QStringLiteral("json")));
        if (comando == QLatin1String("report"))
            return ComandoRelatorio(config, p).executar(posicionais.mid(1));
        // The service command receives the settings path, which install registers, instead of the
        // parsed config. Its run callback reuses the config already read and sends activity lines
        // to the file that the wrapper passes in.
        if (comando == QLatin1String("service"))
            return ComandoServico(arquivo, [&](std::FILE* saida) { return rodarServico(config, false, saida); })
                .executar(posicionais.mid(1));
        if (comando == QLatin1String("webhook"))
            return ComandoWebhook(config, p).executar(posicionais.mid(1));
        // encipher needs exactly one word after it. With none or with several words, it falls
        // through to the unknown-command text.
        if (comando == QLatin1String("encipher") && posicionais.size() == 2) {
            const CifraConfiguracao cifra(config.chaveCrypt);
            // The enciphered text is printed alone on one line of standard output.
            SaidaConsole::escrever(stdout, cifra.Crypt(QStringLiteral("C"), posicionais[1]) + QLatin1Char('\n'));
            return Ok;
        }
        // Repeats every positional word followed by the full help text, then returns usage code 2.
        escreverErro(
            QStringLiteral("Comando desconhecido: %1\n\n%2").arg(posicionais.join(QLatin1Char(' ')), p.helpText()));
        return Uso;
    } catch (const Erro& e) {
        escreverErro(QStringLiteral("Erro: ") + e.mensagem());
        return FalhaExecucao;
    }
}

} // namespace talvora::Comandos
