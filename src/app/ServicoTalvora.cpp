/*
 * Runs the service's life cycle as a phase machine driven by Qt timers. FormCreate starts the
 * internet watch and, on a restart, conectar; tentarConectar retries opening the connection until
 * Abertura can run. Abertura takes the queue lock, checks the tables, reads the parameters, sets
 * up the gateway client and starts the timers; parar undoes all of it. The internet tick turns the
 * queue and window-settings timers on or off, the queue tick runs the dispatcher and then the
 * checkpoint, and the scheduler ticks run only while this process holds the scheduler lock.
 */
#include "app/ServicoTalvora.h"

#include "app/ParametrosServico.h"
#include "app/TInternetCheckThread.h"
#include "connection/UltimaConexao.h"
#include "platform/VerificacaoInternet.h"
#include "reports/RelatorioPdf.h"
#include "schema/Instalacao.h"
#include "schema/TGerenciar_Tabelas.h"

#include "comum/Temporizador.h"

#include <QCoreApplication>
#include <QDir>

namespace talvora {

namespace {

// Every request the service makes hears the same stop; one is made when the entry point gave none.
Configuracao comParada(Configuracao config) {
    // When the entry point gave no stop, its grace is carenciaEncerramentoSegundos (30 by
    // default).
    if (!config.parada)
        config.parada = std::make_shared<PedidoParada>(config.carenciaEncerramentoSegundos);
    // The HTTP options carry the same stop object, so parar's request is what their requests hear.
    config.http.parada = config.parada;
    return config;
}

} // namespace

// Each member needing a session filter gets its own FiltroSessao from config.filtrarId; the HTTP
// options come from config_, which already carries the stop set by comParada.
ServicoTalvora::ServicoTalvora(const Configuracao& config, Conexao& conexao, RegistroAtividade& registro,
                               Avisos& avisos, const Relogio& relogioLocal, QObject* parent)
    : QObject(parent), config_(comParada(config)), conexao_(conexao), registro_(registro), avisos_(avisos),
      relogioLocal_(relogioLocal), gerais_(conexao, avisos),
      armazem_(conexao, registro, gerais_, FiltroSessao(config.filtrarId)), janela_(conexao, relogioLocal),
      ritmo_(conexao, armazem_), cifra_(config.chaveCrypt), trava_(conexao, FiltroSessao(config.filtrarId).sessao()),
      travaAgendadores_(conexao, TravaServico::Agendadores{}),
      adaptadores_(estado_.Endpoint, estado_.Token, apiFonivo1_, avisos, config_.http), tentativas_(conexao),
      verificacao_(conexao, armazem_, registro), buscas_(conexao, registro), porCodigo_(buscas_, gerais_),
      despachante_({conexao, registro, estado_, janela_, ritmo_, armazem_, adaptadores_, porCodigo_, tentativas_,
                    verificacao_, trava_, relogioLocal, TimeFila1, [this] { return imgNetOff_; },
                    FiltroSessao(config.filtrarId), config.esperasNovaTentativaSegundos, config.sessoesIndependentes}),
      checkpoint_(conexao, registro), agendadores_(conexao, armazem_, gerais_, registro, avisos),
      scripts_(conexao, armazem_, registro), arquivosTelas_(conexao, avisos),
      processador_(conexao, armazem_, registro, buscas_, scripts_, arquivosTelas_, estado_.DDDPadrao),
      validaInterpretar_(conexao, armazem_, registro, TimeValidaInterpretar, FiltroSessao(config.filtrarId)) {
    // The report generator captures the connection by reference, so the connection has to outlive
    // this service.
    despachante_.definirProcessador(&processador_);
    despachante_.definirGeradorRelatorio(
        [&conexao](const QString& id, const QStringList& parametros, const QString& pasta) {
            return gerarPdfDoRepositorio(conexao, id, parametros, pasta);
        });
    apiFonivo1_.setOpcoes(config_.http);
    apiFonivo1_.setUrlTypeBot(config_.urlTypeBot);
    apiFonivo1_.setUrlVisualizadorTypebot(config_.urlTypeBot); // the viewer that ChamarFluxoTypebot names
    // The probe's connection wait is capped at 5000 ms: a 15000 ms HTTP timeout gives 5000, while
    // 3000 stays 3000.
    const int timeoutSonda = std::min(config_.http.timeoutConexaoMs, 5000);
    // With verificarInternet off the probe always answers online, so the queue timers are always
    // switched on.
    sonda_ = [endereco = config_.enderecoTesteInternet, timeoutSonda, verificar = config_.verificarInternet] {
        return !verificar || internetAcessivel(endereco, timeoutSonda);
    };
    TimeInternet.setInterval(config_.intervaloInternetMs);
    TimeFila1.setInterval(config_.intervaloFilaMs);
    // The window-settings refresh ticks on the queue interval, not an interval of its own.
    TimerConfiguracao.setInterval(config_.intervaloFilaMs);
    M7Mov1.setInterval(config_.intervaloAgendadoresMs);
    M7Mov2.setInterval(config_.intervaloAgendadoresMs);
    TimeValidaInterpretar.setInterval(config_.intervaloInterpretarMs);
    connect(&TimeValidaInterpretar, &QTimer::timeout, this,
            [this] { validaInterpretar_.TimeValidaInterpretarTimer(); });
    connect(&TimeInternet, &QTimer::timeout, this, &ServicoTalvora::TimeInternetTimer);
    connect(&TimeFila1, &QTimer::timeout, this, &ServicoTalvora::TimeFila1Timer);
    connect(&despachante_, &DespachanteFila::errosCarregados, this, &ServicoTalvora::errosCarregados);
    ligarAgendador(M7Mov1, &AgendadoresM7Mov::M7Mov1Timer);
    ligarAgendador(M7Mov2, &AgendadoresM7Mov::M7Mov2Timer);
    connect(&TimerConfiguracao, &QTimer::timeout, this, [this] {
        try {
            janela_.AutoConfiguracao();
        } catch (const Erro& e) {
            // The previous window settings stay in force.
            registro_.erro(e.mensagem());
        }
    });
    // Single-shot: each retry is armed again by tentarConectar only when the connection asks for a
    // wait.
    reconexao_.setSingleShot(true);
    connect(&reconexao_, &QTimer::timeout, this, &ServicoTalvora::tentarConectar);
}

ServicoTalvora::~ServicoTalvora() {
    parar();
}

void ServicoTalvora::ligarAgendador(QTimer& timer, bool (AgendadoresM7Mov::*passar)()) {
    // The timer stops itself first, so a long pass never overlaps the next tick; it restarts only
    // when the pass returns true and the phase is still EmExecucao, so a false return or a stop
    // ends that scheduler.
    connect(&timer, &QTimer::timeout, this, [this, &timer, passar] {
        timer.stop();
        // After a reconnection another service may have taken the schedulers over.
        if (!travaAgendadores_.manter()) {
            // The timer stays stopped, so this scheduler does nothing more until a new Abertura.
            registro_.adicionar(QStringLiteral("Agendadores de vendas: outro serviço assumiu; nenhuma venda será "
                                               "agendada daqui."));
            return;
        }
        if ((agendadores_.*passar)() && fase_ == Fase::EmExecucao)
            timer.start();
    });
}

bool ServicoTalvora::agendadoresAqui() {
    try {
        // A lock that cannot be taken is logged and leaves both scheduler timers unstarted; the
        // rest of the start goes on.
        travaAgendadores_.adquirir();
        return true;
    } catch (const Erro& e) {
        registro_.adicionar(QStringLiteral("Agendadores de vendas não iniciados: ") + e.mensagem());
        return false;
    }
}

void ServicoTalvora::mudarFase(Fase f) {
    fase_ = f;
    Q_EMIT faseAlterada(f);
}

void ServicoTalvora::FormCreate(bool reinicio) {
    // Each setting warning becomes one activity line prefixed with the file's path.
    for (const QString& aviso : config_.avisos)
        registro_.adicionar(QStringLiteral("Configuração %1: %2").arg(config_.arquivo, aviso));
    if (config_.verificarInternet)
        iniciarVerificacaoInternet();
    if (!reinicio)
        return; // the network chooser opens the connection and then calls Abertura
    registro_.adicionar(QStringLiteral("Reiniciada em: ") +
                        relogioLocal_.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    conectar();
}

void ServicoTalvora::conectar() {
    mudarFase(Fase::Conectando);
    tentarConectar();
}

void ServicoTalvora::iniciarVerificacaoInternet() {
    FInternetCheckThread = std::make_unique<TInternetCheckThread>(config_.enderecoTesteInternet, config_.http,
                                                                  config_.intervaloInternetMs);
    connect(FInternetCheckThread.get(), &TInternetCheckThread::resultado, this, &ServicoTalvora::definirInternet);
    FInternetCheckThread->start();
}

// Ignored outside Conectando, so a retry that fires after a stop or after a start does nothing.
void ServicoTalvora::tentarConectar() {
    if (fase_ != Fase::Conectando)
        return;
    if (Ler_Ultima_Conexao()) {
        Abertura();
        return;
    }
    // With no wait from the connection (0), no retry is armed and the phase stays Conectando.
    if (conexao_.esperaReaberturaMs() > 0)
        reconexao_.start(int(conexao_.esperaReaberturaMs()));
}

// For SQL Server the last-connection file supplies server, user and password before reopening; the
// embedded backend skips the file. A missing file stops the service (Parado), while an unreadable
// one is logged and leaves the phase Conectando so the retry can follow.
bool ServicoTalvora::Ler_Ultima_Conexao() {
    if (!conexao_.embutido()) {
        std::optional<UltimaConexao> ultima;
        try {
            ultima = UltimaConexao::ler(config_.arquivoUltimaConexao, ProtecaoDados(config_.arquivoChave));
        } catch (const Erro& e) {
            registro_.erro(e.mensagem());
            return false;
        }
        if (!ultima) {
            registro_.adicionar(QStringLiteral("Arquivo da última conexão não encontrado: ") +
                                config_.arquivoUltimaConexao);
            mudarFase(Fase::Parado);
            return false;
        }
        ConfigConexao cc = conexao_.config();
        cc.servidor = ultima->servidor;
        cc.usuario = ultima->usuario;
        cc.senha = ultima->senha;
        conexao_.setConfig(cc);
    }
    if (conexao_.reabrirSeNecessario())
        return true;
    registro_.adicionar(QStringLiteral("Erro ao conectar-se: ") + conexao_.ultimaFalha());
    return false;
}

void ServicoTalvora::erroDeInicio(const QString& mensagem) {
    // The error display of the process: a box on the desktop, an activity line in the daemon.
    avisos_.mostrar(mensagem, Avisos::Icone::Erro);
    mudarFase(Fase::Parado);
}

void ServicoTalvora::Abertura() {
    mudarFase(Fase::Iniciando);
    // If the lock was never taken, filaEmUso is emitted besides the error, which tells a failure
    // at the lock apart from failures after it.
    bool travada = false;
    try {
        // Two services on one queue would deliver every row twice.
        trava_.adquirir();
        travada = true;
        // Started only once the lock is held; after a later start failure the phase is Parado, so
        // its next tick does not arm it again.
        TimeInternet.start();
        conferirInstalacaoEmbutida();
        TGerenciar_Tabelas(conexao_).Tabelas();
        conferirFilaNoInicio();
        ParametrosServico::ler(conexao_, cifra_, registro_, estado_);
        apiFonivo1_.setEvolutionApiURL(estado_.Endpoint);
        apiFonivo1_.setChaveApi(estado_.Token);
        apiFonivo1_.setNomeInstancia(estado_.NomeInstancia);
        apiFonivo1_.setDDDPadrao(estado_.DDDPadrao);
        apiFonivo1_.setVersionAPI(TVersionOption::V2);
        apiFonivo1_.setCodigoPais(QStringLiteral("55"));
        janela_.AutoConfiguracao();
        const bool m7Mov1 = AgendadoresM7Mov::m7Mov1Configurado(conexao_);
        const bool m7Mov2 = AgendadoresM7Mov::m7Mov2Configurado(conexao_);
        // The scheduler lock is only sought when at least one scheduler is configured.
        if ((m7Mov1 || m7Mov2) && agendadoresAqui()) {
            if (m7Mov1)
                M7Mov1.start();
            if (m7Mov2)
                M7Mov2.start();
        }
    } catch (const Erro& e) {
        erroDeInicio(e.mensagem());
        if (!travada)
            Q_EMIT filaEmUso();
        return;
    }
    // From here failures are only logged: loading the error list or taking over the checkpoint
    // does not keep the service from running.
    try {
        Q_EMIT errosCarregados(armazem_.Carregar_Erros());
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
    }
    try {
        checkpoint_.assumir();
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
    }
    mudarFase(Fase::EmExecucao);
    registro_.adicionar(QStringLiteral("Serviço em execução"));
    // The interpret timer starts only after a full start; the queue timer is switched on by the
    // internet tick instead.
    TimeValidaInterpretar.start();
    iniciarWebhook();
}

void ServicoTalvora::iniciarWebhook() {
    // Skipped when the listener is off or already running, so a second Abertura never starts
    // another.
    if (!config_.webhook.ativo() || webhook_)
        return;
    // Its own connection with the same settings (the last connection's server and user included).
    auto servidor = std::make_unique<ServidorWebhook>(config_.webhook, conexao_.config(), estado_.Endpoint,
                                                      estado_.Token, config_.http, registro_);
    // webhook_ stays empty when the start fails, so a later Abertura tries again.
    try {
        servidor->iniciar();
        webhook_ = std::move(servidor);
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
    }
}

void ServicoTalvora::conferirInstalacaoEmbutida() {
    if (!conexao_.embutido())
        return;
    // Missing tables stop the start with an Erro naming them, before the table manager runs.
    const QStringList ausentes = tabelasAusentesEmbutido(conexao_);
    if (!ausentes.isEmpty())
        throw Erro(QStringLiteral("Instalação embutida incompleta em %1: faltam as tabelas %2 (complete-a com: "
                                  "voduda_talvorad install)")
                       .arg(conexao_.config().pastaDados, ausentes.join(QStringLiteral(", "))));
}

void ServicoTalvora::conferirFilaNoInicio() {
    // A mark kept at the last stop first: that row was delivered, not cut off.
    MarcacaoPendente::aplicarGuardadas(tentativas_, registro_, arquivoMarcacoes());
    // Rows still marked as sending from the previous run become failures, unless a saved mark
    // applied above had already settled them.
    for (const auto& r : tentativas_.falharInterrompidos())
        armazem_.informarFalhaEnvio(r.ordem, r.sessao, r.fone, r.mensagem,
                                    TentativasEnvio::erroInterrompido() +
                                        QStringLiteral(" (o envio foi interrompido na execução anterior; confira e use "
                                                       "Tentar reenvio se for o caso)"));
    verificacao_.informarNuncaDevidas();
}

void ServicoTalvora::TimeInternetTimer() {
    TimeInternet.stop();
    // The timer is stopped during the probe, which may wait up to 5000 ms, and is rearmed
    // afterwards unless the service has stopped.
    const bool online = sonda_();
    definirInternet(online);
    if (online) {
        ligar(TimeFila1);
        ligar(TimerConfiguracao);
        QCoreApplication::processEvents();
    } else {
        TimeFila1.stop();
        TimerConfiguracao.stop();
    }
    if (fase_ != Fase::Parado)
        TimeInternet.start();
    QCoreApplication::processEvents();
}

void ServicoTalvora::TimeFila1Timer() {
    // The send count is taken before and after the dispatcher's tick, so the checkpoint learns
    // whether the tick sent nothing.
    const qint64 antes = despachante_.envios();
    despachante_.TimeFila1Timer();
    // A tick inside another's pause leaves the log to the outer one.
    if (despachante_.emCurso())
        return;
    try {
        checkpoint_.aposTick(despachante_.envios() == antes);
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
    }
}

void ServicoTalvora::definirInternet(bool online) {
    // Only a change is logged and signalled; the timer's probe and the checking thread may report
    // the same state again without effect.
    if (imgNetOff_ == !online)
        return;
    imgNetOff_ = !online;
    registro_.adicionar(online ? QStringLiteral("Internet acessível de novo: envio retomado")
                               : QStringLiteral("Sem acesso à internet (%1 inacessível): envio pausado")
                                     .arg(config_.enderecoTesteInternet));
    Q_EMIT internetAlterada(online);
}

QString ServicoTalvora::arquivoMarcacoes() const {
    return QDir(config_.pastaDados).filePath(QStringLiteral("marcacoes-pendentes.txt"));
}

void ServicoTalvora::parar() {
    // The stop is requested first, so the dispatcher's shutdown sees it and can save marks still
    // waiting to the file; then the timers, the checking thread and the listener go. This also
    // runs from the destructor, and the phase signal is emitted only when the phase is not already
    // Parado.
    config_.parada->solicitar();
    despachante_.encerrar(*config_.parada, arquivoMarcacoes());
    for (QTimer* t :
         {&TimeInternet, &TimeFila1, &TimerConfiguracao, &M7Mov1, &M7Mov2, &TimeValidaInterpretar, &reconexao_})
        t->stop();
    if (FInternetCheckThread) {
        FInternetCheckThread->parar();
        FInternetCheckThread.reset();
    }
    webhook_.reset();
    if (fase_ != Fase::Parado)
        mudarFase(Fase::Parado);
}

} // namespace talvora
