#pragma once

#include "app/CifraConfiguracao.h"
#include "app/Configuracao.h"
#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"
#include "db/CheckpointEmbutido.h"
#include "db/Conexao.h"
#include "db/TravaServico.h"
#include "delivery/AdaptadoresEnvio.h"
#include "erp/BuscasErp.h"
#include "erp/TGerais.h"
#include "gateways/evolution/TApiFonivo.h"
#include "interpreter/ProcessadorInterpretador.h"
#include "interpreter/ScriptsAcao.h"
#include "interpreter/ValidaInterpretar.h"
#include "queue/ArmazemFila.h"
#include "queue/DespachanteFila.h"
#include "queue/EntregaPorCodigo.h"
#include "queue/EstadoServico.h"
#include "queue/JanelaEnvio.h"
#include "queue/RitmoEnvio.h"
#include "queue/TentativasEnvio.h"
#include "queue/VerificacaoFila.h"
#include "recebimento/RecebimentoArquivos.h"
#include "schedulers/AgendadoresM7Mov.h"
#include "webhook/ServidorWebhook.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace talvora {

class TInternetCheckThread;

// The running service: its state, its timers and the start-up sequence. The desktop window and the daemon
// are views over it; tests call the timer handlers directly.
class ServicoTalvora : public QObject {
    Q_OBJECT
public:
    enum class Fase { Criado, Conectando, Iniciando, EmExecucao, Parado };

    ServicoTalvora(const Configuracao& config, Conexao& conexao, RegistroAtividade& registro, Avisos& avisos,
                   const Relogio& relogioLocal, QObject* parent = nullptr);
    ~ServicoTalvora() override;

    // Window creation: the session filter, the reachability thread, and on the restart path the line
    // "Reiniciada em: ..." and the connection from the last-connection file (or the embedded data), then
    // the start-up sequence once the connection is open. A connection that cannot be opened is retried
    // with back-off, with an activity line for each failure.
    void FormCreate(bool reinicio);
    // Opens the connection (the embedded data, or the last connection) and runs the start-up sequence once it
    // is open, retrying with back-off as the restart path does.
    void conectar();
    // Reads the last connection into the connection (SQL Server), then opens it. Returns whether it is open;
    // a failure is an activity line.
    bool Ler_Ultima_Conexao();
    // The start-up sequence. An error ends it at that step: the error is shown (message box interface) and
    // logged as an activity line.
    void Abertura();
    // The internet watch tick: switches TimeFila1 and TimerConfiguracao on or off.
    void TimeInternetTimer();
    // The queue timer's tick: the dispatcher's, then the embedded database's checkpoint, outside every send.
    void TimeFila1Timer();
    // Stops every timer, the reachability thread and the webhook listener, waiting for them. Requests the stop
    // first: a send still in flight ends after the stop's grace ([Servico] CarenciaEncerramentoSegundos), and a
    // delivered row's mark waiting for the disk is tried during that grace, then kept for the next start.
    void parar();

    Fase fase() const { return fase_; }
    const EstadoServico& estado() const { return estado_; }
    EstadoServico& estado() { return estado_; }
    // The dispatcher refuses to run while the offline image is shown.
    bool ImgNetOffVisivel() const { return imgNetOff_; }
    const QString& Filtrar_ID() const { return config_.filtrarId; }

    // Replaces the internet probe (tests); the default probes EnderecoTesteInternet over HTTPS.
    void definirSondaInternet(std::function<bool()> sonda) { sonda_ = std::move(sonda); }

    TGerais& Gerais() { return gerais_; }
    ArmazemFila& armazem() { return armazem_; }
    JanelaEnvio& janela() { return janela_; }
    RitmoEnvio& ritmo() { return ritmo_; }
    TravaServico& trava() { return trava_; }
    DespachanteFila& despachante() { return despachante_; }
    CheckpointEmbutido& checkpoint() { return checkpoint_; }
    AgendadoresM7Mov& agendadores() { return agendadores_; }
    ValidaInterpretar& validaInterpretar() { return validaInterpretar_; }
    TApiFonivo& ApiFonivo1() { return apiFonivo1_; }
    const AdaptadoresEnvio& adaptadores() const { return adaptadores_; }
    // The webhook listener once running (none when [Webhook] Porta is not set or it could not start).
    const ServidorWebhook* webhook() const { return webhook_.get(); }

    // The report repository's sequence (Ctrl+R): prepares the repository and opens its explorer, returning the
    // explorer's failure text (empty when it opened); a failing step throws Erro. The application wires it; the
    // service has none until then.
    using RepositorioRelatorios = std::function<QString()>;
    void definirRepositorioRelatorios(RepositorioRelatorios r) { repositorioRelatorios_ = std::move(r); }
    const RepositorioRelatorios& repositorioRelatorios() const { return repositorioRelatorios_; }

    QTimer TimeInternet;
    QTimer TimeFila1;
    QTimer TimerConfiguracao;
    QTimer M7Mov1;
    QTimer M7Mov2;
    QTimer TimeValidaInterpretar;

Q_SIGNALS:
    void faseAlterada(talvora::ServicoTalvora::Fase fase);
    // ImgNetOn shown (true) or ImgNetOff shown (false).
    void internetAlterada(bool online);
    // The error list was reloaded (rows and their count).
    void errosCarregados(const talvora::PaginaErros& erros);
    // Another service holds the queue: this one did not start (the error was shown first).
    void filaEmUso();

private:
    void mudarFase(Fase f);
    void tentarConectar();
    void iniciarVerificacaoInternet();
    void definirInternet(bool online);
    void erroDeInicio(const QString& mensagem);
    // An embedded data folder without the tables the service reads: the installation was not run (or ended
    // early); throws Erro naming the missing tables and the command that creates them.
    void conferirInstalacaoEmbutida();
    // Rows a crash or a stop left in the middle of a send, and rows that can never be due, told at start.
    void conferirFilaNoInicio();
    void ligarAgendador(QTimer& timer, bool (AgendadoresM7Mov::*passar)());
    // The schedulers run in one of the services that share a queue; false (with a line) in the others.
    bool agendadoresAqui();
    // Starts the webhook listener when it is configured; a failure is an activity line (the queue runs on).
    void iniciarWebhook();
    // Where a delivered row's sent mark that could not be written at the stop waits for the next start.
    QString arquivoMarcacoes() const;

    Configuracao config_;
    Conexao& conexao_;
    RegistroAtividade& registro_;
    Avisos& avisos_;
    const Relogio& relogioLocal_;
    EstadoServico estado_;
    TGerais gerais_;
    ArmazemFila armazem_;
    JanelaEnvio janela_;
    RitmoEnvio ritmo_;
    CifraConfiguracao cifra_;
    TApiFonivo apiFonivo1_;
    TravaServico trava_;
    TravaServico travaAgendadores_;
    AdaptadoresEnvio adaptadores_;
    TentativasEnvio tentativas_;
    VerificacaoFila verificacao_;
    BuscasErp buscas_;
    EntregaPorCodigo porCodigo_;
    DespachanteFila despachante_;
    CheckpointEmbutido checkpoint_;
    AgendadoresM7Mov agendadores_;
    ScriptsAcao scripts_;
    // Received-file storage and the screen actions the action processor reaches.
    RecebimentoArquivos arquivosTelas_;
    ProcessadorInterpretador processador_;
    ValidaInterpretar validaInterpretar_;
    std::unique_ptr<TInternetCheckThread> FInternetCheckThread;
    std::unique_ptr<ServidorWebhook> webhook_;
    std::function<bool()> sonda_;
    RepositorioRelatorios repositorioRelatorios_;
    QTimer reconexao_;
    Fase fase_ = Fase::Criado;
    bool imgNetOff_ = false;
};

} // namespace talvora
