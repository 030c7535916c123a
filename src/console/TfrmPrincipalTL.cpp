/*
 * The dispatcher's main window. It has a top strip with internet state, filter ID, send-window
 * state and queue counts; tabs for the next send, contacts, failures and parameters; a tray icon;
 * and the floating test panel. It follows signals from ServicoTalvora and its dispatcher, and
 * count reads come back from LeituraFilaConsole into mostrarLeitura. iniciar starts the service
 * and then either opens the network chooser a second later or, on the embedded installation,
 * connects at once and offers to create the installation. Queue signals stay connected only while
 * the first tab is visible, and counts are refreshed only while the window shows.
 */
#include "console/TfrmPrincipalTL.h"

#include "app/OperacoesConsole.h"
#include "app/ServicoTalvora.h"
#include "comum/Erro.h"
#include "connection/EscolhaRede.h"
#include "console/AbaContatos.h"
#include "console/GradeLeitura.h"
#include "console/GradeNovaTentativa.h"
#include "console/ImagensTalvora.h"
#include "console/ModeloTabela.h"
#include "console/PainelTeste.h"
#include "console/TFrmEscolhaRede.h"
#include "platform/InicioAutomatico.h"
#include "schema/Instalacao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace talvora {
namespace {

// The fields of the row being dispatched: caption and column.
const char* const kCamposProximo[][2] = {{"ID:", "ID_Sessao"},
                                         {"Segs.:", "Segundos"},
                                         {"Prioridade:", "Prioridade"},
                                         {"Fone Contato:", "Fone_Contato"},
                                         {"Data Solicitação:", "Data_Solicitacao"}};

// The "Erros" tab is the third one added (next send 0, contacts 1, errors 2), so it depends on the
// addTab order in the constructor.
constexpr int kAbaErros = 2;

QString dataHora(const QDateTime& d) {
    // An invalid date gives an empty cell instead of text.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString textoContagens(const ResumoFila::Contagens& c) {
    // Figures are grouped the Brazilian way: 12345 is written "12.345".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Devidas: %1 · Nova tentativa: %2 · Agendadas: %3 · Falhas: %4")
        .arg(br.toString(c.devidas), br.toString(c.novaTentativa), br.toString(c.agendadas), br.toString(c.falhas));
}

} // namespace

TfrmPrincipalTL::TfrmPrincipalTL(ServicoTalvora& servico, OperacoesConsole& operacoes, Conexao& conexao,
                                 RegistroAtividade& registro, Avisos& avisos, const Configuracao& config,
                                 QWidget* parent)
    : QWidget(parent), servico_(servico), operacoes_(operacoes), conexao_(conexao), registro_(registro),
      avisos_(avisos), config_(config), geometria_(config), leitura_(conexao) {
    setObjectName(QStringLiteral("frmPrincipalTL"));
    setWindowTitle(QStringLiteral("Viruze API Talvora v1.9.1.10"));
    setWindowIcon(ImagensTalvora::iconeAplicativo());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(717, 444);
    // The window starts at its minimum size; restaurar below may then replace the geometry.
    resize(minimumSize());

    abas_ = new QTabWidget(this);
    abas_->setObjectName(QStringLiteral("PageControl1"));
    abas_->addTab(montarProximoEnvio(), QStringLiteral("Próximo envio"));
    abaContatos_ = new AbaContatos(operacoes_, avisos_, abas_);
    abas_->addTab(abaContatos_, QStringLiteral("Gerar Contatos"));
    abas_->addTab(montarErros(), QStringLiteral("Erros"));
    abas_->addTab(montarParametros(), QStringLiteral("Parâmetros"));
    connect(abas_, &QTabWidget::currentChanged, this, &TfrmPrincipalTL::observarFila);
    // Opening "Erros" asks for counts at once; atualizarContagens then asks for the retry rows
    // too.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == kAbaErros)
            atualizarContagens();
    });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    // Three empty status panels of fixed width: 100, 300 and 50 px.
    for (int largura : {100, 300, 50}) {
        auto* painel = new QLabel(status);
        painel->setFixedWidth(largura);
        status->addWidget(painel);
    }

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(montarTopo());
    coluna->addWidget(abas_, 1);
    coluna->addWidget(status);

    // The panel is a child of this window, so it floats over the tabs and starts hidden.
    PnlTestar_ = new PainelTeste(operacoes_, config_.foneTeste, this);
    montarBandeja();
    // The geometry is restored after all widgets are built. A failure is only logged.
    if (const QString falha = geometria_.restaurar(*this); !falha.isEmpty())
        registro_.adicionar(falha);

    contagem_.setInterval(kContagemMs);
    connect(&contagem_, &QTimer::timeout, this, &TfrmPrincipalTL::atualizarContagens);
    connect(&leitura_, &LeituraFilaConsole::lida, this, &TfrmPrincipalTL::mostrarLeitura);

    TimeAbertura.setSingleShot(true);
    TimeAbertura.setInterval(1000);
    connect(&TimeAbertura, &QTimer::timeout, this, &TfrmPrincipalTL::TimeAberturaTimer);
    // MmLog_ already exists here, because montarProximoEnvio ran above when the tabs were added.
    connect(&registro_, &RegistroAtividade::linhaAdicionada, MmLog_, &QPlainTextEdit::appendPlainText);
    connect(&servico_, &ServicoTalvora::internetAlterada, this, &TfrmPrincipalTL::mostrarInternet);
    connect(&servico_, &ServicoTalvora::errosCarregados, this, &TfrmPrincipalTL::mostrarErros);
    connect(&servico_.janela(), &JanelaEnvio::alterada, this, &TfrmPrincipalTL::mostrarJanelaEnvio);
    // Once the service runs, the window goes to the tray and the counts are read.
    connect(&servico_, &ServicoTalvora::faseAlterada, this, [this](ServicoTalvora::Fase fase) {
        if (fase != ServicoTalvora::Fase::EmExecucao)
            return;
        OcultarAplicativo();
        atualizarContagens();
    });
    // The box saying who holds the queue was shown; a second dispatcher must not stay.
    connect(&servico_, &ServicoTalvora::filaEmUso, this, [this] { Q_EMIT encerrarPrograma(1); });
    // A filter on the whole application sees key presses before the focused control does; the
    // destructor removes it.
    qApp->installEventFilter(this);
}

TfrmPrincipalTL::~TfrmPrincipalTL() {
    qApp->removeEventFilter(this);
}

QWidget* TfrmPrincipalTL::montarTopo() {
    auto* topo = new QWidget(this);
    topo->setFixedHeight(41);
    imgInternet_ = new QLabel(topo);
    imgInternet_->setObjectName(QStringLiteral("ImgNet"));
    imgInternet_->setFixedSize(32, 32);
    // The initial icon comes from the service's offline flag, inverted.
    mostrarInternet(!servico_.ImgNetOffVisivel());
    LblFiltraID_ = new QLabel(servico_.Filtrar_ID(), topo);
    LblFiltraID_->setObjectName(QStringLiteral("LblFiltraID"));
    LblFiltraID_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LblStatusAutoEnvio_ = new QLabel(servico_.janela().estado(), topo);
    LblStatusAutoEnvio_->setObjectName(QStringLiteral("LblStatusAutoEnvio"));
    LblContagens_ = new QLabel(topo);
    LblContagens_->setObjectName(QStringLiteral("LblContagens"));
    LblContagens_->setToolTip(QStringLiteral("Linhas da fila como o comando status as conta: prontas para envio, "
                                             "aguardando nova tentativa após uma falha passageira, aguardando o "
                                             "horário agendado, e com falha (a aba Erros)"));
    BtnOcultar_ = new QPushButton(QStringLiteral("Ocultar Aplicativo"), topo);
    BtnOcultar_->setObjectName(QStringLiteral("BtnOcultar"));
    connect(BtnOcultar_, &QPushButton::clicked, this, &TfrmPrincipalTL::OcultarAplicativo);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(6, 4, 6, 4);
    linha->addWidget(imgInternet_);
    linha->addSpacing(12);
    linha->addWidget(new QLabel(QStringLiteral("Filtrando ID:"), topo));
    linha->addWidget(LblFiltraID_);
    linha->addSpacing(24);
    auto* estado = new QVBoxLayout;
    estado->setSpacing(0);
    estado->addWidget(LblStatusAutoEnvio_);
    estado->addWidget(LblContagens_);
    linha->addLayout(estado, 1);
    linha->addWidget(BtnOcultar_);
    return topo;
}

QWidget* TfrmPrincipalTL::montarProximoEnvio() {
    auto* aba = new QWidget(abas_);
    auto* grupo = new QGroupBox(QStringLiteral("Próximo Registro"), aba);
    auto* campos = new QVBoxLayout;
    // Each caption and column pair gives one value label named after the column. camposProximo_
    // keeps this table's order, which mostrarProximo relies on.
    for (const auto& [titulo, coluna] : kCamposProximo) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QString::fromUtf8(titulo), grupo));
        auto* valor = new QLabel(grupo);
        valor->setObjectName(QLatin1String(coluna));
        valor->setMinimumWidth(120);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        linha->addWidget(valor, 1);
        campos->addLayout(linha);
        camposProximo_.append(valor);
    }
    MmMensagemProximo_ = new QPlainTextEdit(grupo);
    MmMensagemProximo_->setObjectName(QStringLiteral("Mensagem"));
    MmMensagemProximo_->setReadOnly(true);
    auto* linhaGrupo = new QHBoxLayout(grupo);
    linhaGrupo->setContentsMargins(6, 2, 6, 2);
    linhaGrupo->addLayout(campos);
    linhaGrupo->addWidget(MmMensagemProximo_, 1);
    grupo->setFixedHeight(118);

    modeloFila_ = new ModeloTabela({QStringLiteral("Ordem"), QStringLiteral("ID"), QStringLiteral("Fone Contato"),
                                    QStringLiteral("Nome Contato"), QStringLiteral("Rotina"),
                                    QStringLiteral("Prioridade"), QStringLiteral("Agendado"),
                                    QStringLiteral("Mensagem"), QStringLiteral("Entregue"), QStringLiteral("Lida")},
                                   this);
    DBGridFila_ = gradeLeitura(QStringLiteral("DBGridFila"), modeloFila_, 7, aba);
    MmLog_ = new QPlainTextEdit(aba);
    MmLog_->setObjectName(QStringLiteral("MmLog"));
    MmLog_->setReadOnly(true);
    // The memo shows the recent activity; the journal of a long run is the daemon's standard error.
    MmLog_->setMaximumBlockCount(5000);
    BtnTesteManual_ = new QPushButton(QStringLiteral("Teste Manual"), aba);
    BtnTesteManual_->setObjectName(QStringLiteral("BtnTesteManual"));
    // The button stays hidden until Ctrl+T makes it visible.
    BtnTesteManual_->hide();
    connect(BtnTesteManual_, &QPushButton::clicked, this, [this] { PnlTestar_->abrir(); });

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(MmLog_, 1);
    baixo->addWidget(BtnTesteManual_, 0, Qt::AlignTop);
    auto* coluna = new QVBoxLayout(aba);
    coluna->setContentsMargins(4, 4, 4, 4);
    coluna->addWidget(grupo);
    coluna->addWidget(DBGridFila_, 1);
    coluna->addLayout(baixo, 1);
    return aba;
}

QWidget* TfrmPrincipalTL::montarErros() {
    auto* aba = new QWidget(abas_);
    modeloErros_ = new ModeloTabela(
        {QStringLiteral("Ordem"), QStringLiteral("Nome_Contato"), QStringLiteral("Fone_Contato"),
         QStringLiteral("Erro"), QStringLiteral("Rotina_Origem"), QStringLiteral("Entregue"), QStringLiteral("Lida")},
        this);
    DBGridErros_ = gradeLeitura(QStringLiteral("DBGridErros"), modeloErros_, 3, aba);
    // Extended selection lets retry and discard act on several failures at once.
    DBGridErros_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MmDetalheErro_ = new QPlainTextEdit(aba);
    MmDetalheErro_->setObjectName(QStringLiteral("MmDetalheErro"));
    MmDetalheErro_->setReadOnly(true);
    MmDetalheErro_->setMaximumHeight(64);
    MmDetalheErro_->setPlaceholderText(QStringLiteral("O erro da linha selecionada, inteiro"));
    // The detail memo follows the current row of the error grid.
    connect(DBGridErros_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmPrincipalTL::mostrarDetalheErro);
    gradeNovaTentativa_ = new GradeNovaTentativa(int(config_.esperasNovaTentativaSegundos.size()) + 1, aba);
    BtnTentarReenvio_ = new QPushButton(QStringLiteral("Tentar reenvio"), aba);
    BtnTentarReenvio_->setObjectName(QStringLiteral("Button8"));
    connect(BtnTentarReenvio_, &QPushButton::clicked, this, &TfrmPrincipalTL::TentarReenvio);
    BtnDescartar_ = new QPushButton(QStringLiteral("Descartar"), aba);
    BtnDescartar_->setObjectName(QStringLiteral("BtnDescartar"));
    BtnDescartar_->setToolTip(QStringLiteral("As falhas selecionadas saem da lista e não são enviadas"));
    connect(BtnDescartar_, &QPushButton::clicked, this, &TfrmPrincipalTL::DescartarErros);
    auto* total = new QGroupBox(QStringLiteral("Total Registros"), aba);
    LblTotalErros_ = new QLabel(QStringLiteral("0"), total);
    LblTotalErros_->setObjectName(QStringLiteral("LblTotalErros"));
    LblTotalErros_->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(total))->addWidget(LblTotalErros_);
    auto* lado = new QVBoxLayout;
    lado->addWidget(BtnTentarReenvio_);
    lado->addWidget(BtnDescartar_);
    lado->addWidget(total);
    lado->addStretch();
    auto* grades = new QVBoxLayout;
    grades->addWidget(DBGridErros_, 3);
    grades->addWidget(MmDetalheErro_);
    grades->addWidget(gradeNovaTentativa_, 2);
    auto* linha = new QHBoxLayout(aba);
    linha->addLayout(grades, 1);
    linha->addLayout(lado);
    return aba;
}

QWidget* TfrmPrincipalTL::montarParametros() {
    auto* aba = new QWidget(abas_);
    auto* grupo = new QGroupBox(InicioAutomatico::titulo(), aba);
    BtnColocar_ = new QPushButton(QStringLiteral("Colocar"), grupo);
    BtnColocar_->setObjectName(QStringLiteral("BitBtn3"));
    BtnTirar_ = new QPushButton(QStringLiteral("Tirar"), grupo);
    BtnTirar_->setObjectName(QStringLiteral("BitBtn4"));
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(BtnColocar_);
    linha->addWidget(BtnTirar_);
    BtnApagarFila_ = new QPushButton(QStringLiteral("Apagar Toda Fila"), aba);
    BtnApagarFila_->setObjectName(QStringLiteral("BtnApagarFila"));
    auto* coluna = new QVBoxLayout(aba);
    coluna->addWidget(grupo, 0, Qt::AlignLeft);
    coluna->addWidget(BtnApagarFila_, 0, Qt::AlignLeft);
    coluna->addStretch();
    connect(BtnColocar_, &QPushButton::clicked, this, [this] {
        // The program's own path is sent, with the absolute settings path, or an empty string when
        // no settings file is set.
        operacoes_.Colocar(QCoreApplication::applicationFilePath(),
                           config_.arquivo.isEmpty() ? QString() : QFileInfo(config_.arquivo).absoluteFilePath());
    });
    connect(BtnTirar_, &QPushButton::clicked, this, [this] { operacoes_.Tirar(); });
    connect(BtnApagarFila_, &QPushButton::clicked, this, &TfrmPrincipalTL::ApagarTodaFila);
    return aba;
}

void TfrmPrincipalTL::montarBandeja() {
    quadros_ = ImagensTalvora::quadrosBandeja();
    // The first frame is the still icon; Exibir puts it back after an animation.
    TrayIcon1_ = new QSystemTrayIcon(quadros_.first(), this);
    TrayIcon1_->setToolTip(windowTitle());
    PopupMenu1_ = new QMenu(this);
    acaoExibir_ = PopupMenu1_->addAction(QStringLiteral("Exibir"), this, &TfrmPrincipalTL::Exibir);
    PopupMenu1_->addSeparator();
    acaoFinalizar_ = PopupMenu1_->addAction(QStringLiteral("Finalizar"), this, [this] {
        // The geometry is saved before the end is asked for, with exit code 0.
        guardarGeometria();
        Q_EMIT encerrarPrograma(0);
    });
    TrayIcon1_->setContextMenu(PopupMenu1_);
    connect(TrayIcon1_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason motivo) {
        // Only a double-click brings the window back; the menu holds "Exibir" and "Finalizar".
        if (motivo == QSystemTrayIcon::DoubleClick)
            Exibir();
    });
    // One frame per second while hidden. A running animation is how acompanharBandeja knows the
    // window was sent to the tray.
    animacao_.setInterval(1000);
    connect(&animacao_, &QTimer::timeout, this, &TfrmPrincipalTL::animarBandeja);
    vigiaBandeja_.setInterval(kVigiaBandejaMs);
    connect(&vigiaBandeja_, &QTimer::timeout, this, &TfrmPrincipalTL::acompanharBandeja);
    vigiaBandeja_.start();
    // The first check runs on the next turn of the event loop rather than after a full
    // kVigiaBandejaMs.
    QTimer::singleShot(0, this, &TfrmPrincipalTL::acompanharBandeja);
}

void TfrmPrincipalTL::acompanharBandeja() {
    const bool disponivel = bandejaDisponivel_();
    // The icon stays in the tray for the program's whole run, so "Exibir" and "Finalizar" are always at hand.
    if (disponivel && !TrayIcon1_->isVisible())
        TrayIcon1_->show();
    // Hidden while the tray went away: nothing would bring the window back.
    if (!disponivel && isHidden() && animacao_.isActive()) {
        registro_.adicionar(QStringLiteral("A área de notificação deixou de existir: a janela foi exibida"));
        // Exibir stops the animation, so this message is logged once for each hiding.
        Exibir();
    }
}

void TfrmPrincipalTL::iniciar(bool reinicio) {
    servico_.FormCreate(reinicio);
    // A restart only runs FormCreate again; no chooser and no connect.
    if (reinicio)
        return;
    // The embedded installation has no network to choose.
    if (!conexao_.embutido()) {
        // The chooser opens from the event loop one second later, in TimeAberturaTimer.
        TimeAbertura.start();
        return;
    }
    // The embedded installation connects at once.
    servico_.conectar();
    // Still connecting: the data could not be opened (a start that failed later has said why in a box).
    if (servico_.fase() == ServicoTalvora::Fase::Conectando)
        oferecerInstalacao();
}

void TfrmPrincipalTL::oferecerInstalacao() {
    // Without its data the service would only retry in silence: the operator learns what is missing and may
    // create the installation here, which only adds what is missing and keeps every row.
    const QString pasta = QDir::toNativeSeparators(config_.pastaDados);
    // The command line for doing it by hand uses the absolute settings path, so it works from any
    // folder.
    const QString comando = QStringLiteral("voduda_talvorad --settings \"%1\" install")
                                .arg(QDir::toNativeSeparators(QFileInfo(config_.arquivo).absoluteFilePath()));
    const QString motivo = conexao_.ultimaFalha();
    if (!avisos_.perguntar(QStringLiteral("O serviço não pôde abrir a instalação embutida em %1%2.\n\nCriar (ou "
                                          "completar) a instalação agora? Ela também pode ser criada com:\n%3")
                               .arg(pasta, motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo, comando),
                           QStringLiteral("Instalação embutida"))) {
        registro_.adicionar(QStringLiteral("Instalação embutida não criada; crie-a com: ") + comando);
        return;
    }
    try {
        // A failure raises Erro, which is shown in a box; the service is then not reconnected.
        instalarEmbutido(conexao_);
    } catch (const Erro& e) {
        avisos_.mostrar(
            QStringLiteral("Não foi possível criar a instalação embutida em %1: %2").arg(pasta, e.mensagem()),
            Avisos::Icone::Erro);
        return;
    }
    registro_.adicionar(QStringLiteral("Instalação embutida criada em ") + pasta);
    // A second connect attempt, now that the installation exists.
    servico_.conectar();
}

void TfrmPrincipalTL::TimeAberturaTimer() {
    TimeAbertura.stop();
    // The chooser and its list live only for the duration of exec, which blocks in a nested event
    // loop.
    EscolhaRede escolha(conexao_, config_.opcoesEscolhaRede());
    TFrmEscolhaRede FrmEscolhaRede(escolha, avisos_);
    FrmEscolhaRede.exec();
    if (FrmEscolhaRede.encerrar()) {
        Q_EMIT encerrarPrograma(0);
        return;
    }
    // Abertura runs only once a connection exists.
    if (conexao_.conectado())
        servico_.Abertura();
}

void TfrmPrincipalTL::OcultarAplicativo() {
    if (!bandejaDisponivel_()) {
        // A desktop without a tray may have no task bar either: hidden or minimised, the window would be out of
        // reach, so it stays as it is.
        registro_.adicionar(QStringLiteral("Sem área de notificação nesta área de trabalho: a janela continua aberta"));
        return;
    }
    TrayIcon1_->show();
    hide();
    // The animation both shows activity in the tray and marks the window as hidden.
    animacao_.start();
}

void TfrmPrincipalTL::Exibir() {
    animacao_.stop();
    TrayIcon1_->setIcon(quadros_.first());
    // showNormal also brings the window back from the minimised state.
    showNormal();
    raise();
    activateWindow();
}

void TfrmPrincipalTL::animarBandeja() {
    // The frame index wraps: with 4 frames it runs 0, 1, 2, 3, 0. The list must not be empty,
    // because first() is read elsewhere.
    quadro_ = (quadro_ + 1) % quadros_.size();
    TrayIcon1_->setIcon(quadros_[quadro_]);
}

void TfrmPrincipalTL::alternarTesteManual() {
    BtnTesteManual_->setVisible(!BtnTesteManual_->isVisible());
}

void TfrmPrincipalTL::AbrirRelatorios() {
    // An empty string means the reports opened; otherwise the failure is logged and the window is
    // shown so the log can be read.
    const QString falha = operacoes_.AbrirRelatorios();
    if (falha.isEmpty())
        return;
    registro_.adicionar(falha);
    Exibir();
}

bool TfrmPrincipalTL::eventFilter(QObject* alvo, QEvent* e) {
    // Keyboard preview: the shortcuts work whichever control of this window has the focus, whatever other
    // modifier is held with Ctrl.
    if (e->type() == QEvent::KeyPress && alvo->isWidgetType() && static_cast<QWidget*>(alvo)->window() == this) {
        const auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->modifiers() & Qt::ControlModifier) {
            if (tecla->key() == Qt::Key_R) {
                AbrirRelatorios();
                return true;
            }
            if (tecla->key() == Qt::Key_T) {
                alternarTesteManual();
                return true;
            }
        }
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmPrincipalTL::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing may make the first tab visible, so the queue signals are checked again.
    observarFila();
    // The timer check keeps a repeated show from restarting the timer and reading the counts
    // twice.
    if (!contagem_.isActive()) {
        contagem_.start();
        atualizarContagens();
    }
}

void TfrmPrincipalTL::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    observarFila();
    contagem_.stop();
    // The geometry is saved on every hide, hiding to the tray included.
    guardarGeometria();
}

void TfrmPrincipalTL::guardarGeometria() {
    if (const QString falha = geometria_.guardar(*this); !falha.isEmpty())
        registro_.adicionar(falha);
}

void TfrmPrincipalTL::atualizarContagens() {
    // Before the service runs there is no queue to count; hidden, nobody reads the figures.
    if (!isVisible() || servico_.fase() != ServicoTalvora::Fase::EmExecucao)
        return;
    // True when "Erros" is current: the read then also brings the retry rows for the grid below.
    leitura_.pedir(abas_->currentIndex() == kAbaErros);
}

void TfrmPrincipalTL::mostrarLeitura(const LeituraFilaConsole::Leitura& leitura) {
    // A read without counts failed; its error goes to the log and nothing on screen changes.
    if (!leitura.contagens) {
        registro_.erro(leitura.erro);
        return;
    }
    LblContagens_->setText(textoContagens(*leitura.contagens));
    // Only reads that asked for them carry retry rows; a read from another tab leaves that grid as
    // it was.
    if (leitura.comNovaTentativa)
        gradeNovaTentativa_->mostrar(leitura.novaTentativa, leitura.contagens->novaTentativa);
}

void TfrmPrincipalTL::observarFila() {
    // Reading the due rows costs the dispatcher a query every tick, which the window's thread waits for.
    const bool vista = isVisible() && abas_->currentIndex() == 0;
    // observacao_ is non-empty exactly while the two connections stand. That guard keeps a second
    // call from connecting twice, and leaving the tab or hiding drops both.
    if (vista && observacao_.isEmpty()) {
        DespachanteFila& d = servico_.despachante();
        observacao_ << connect(&d, &DespachanteFila::filaGeralCarregada, this, &TfrmPrincipalTL::mostrarFila)
                    << connect(&d, &DespachanteFila::proximoRegistro, this, &TfrmPrincipalTL::mostrarProximo);
    } else if (!vista) {
        for (const auto& c : std::exchange(observacao_, {}))
            disconnect(c);
    }
}

void TfrmPrincipalTL::closeEvent(QCloseEvent* e) {
    // Closing the window ends the program; hiding to the tray is "Ocultar Aplicativo".
    guardarGeometria();
    // Accepting closes the window; encerrarPrograma(0) then ends the program.
    e->accept();
    Q_EMIT encerrarPrograma(0);
}

void TfrmPrincipalTL::mostrarInternet(bool online) {
    imgInternet_->setPixmap(ImagensTalvora::internet(online));
    imgInternet_->setToolTip(online ? QStringLiteral("Com internet") : QStringLiteral("Sem internet"));
}

QLabel* TfrmPrincipalTL::campoProximo(const QString& coluna) const {
    // Found by object name, which is the column name; nullptr when no label has it.
    for (QLabel* l : camposProximo_)
        if (l->objectName() == coluna)
            return l;
    return nullptr;
}

void TfrmPrincipalTL::mostrarProximo(const std::optional<LinhaFila>& linha) {
    // With no row every field is blank; Segundos is left empty rather than showing 0.
    const LinhaFila l = linha.value_or(LinhaFila{});
    const QString valores[] = {l.ID_Sessao, linha ? QString::number(l.Segundos) : QString(), l.Prioridade,
                               l.Fone_Contato, dataHora(l.Data_Solicitacao)};
    // valores is in the same order as kCamposProximo, and so as camposProximo_.
    for (int i = 0; i < camposProximo_.size(); ++i)
        camposProximo_[i]->setText(valores[i]);
    MmMensagemProximo_->setPlainText(l.Mensagem);
}

void TfrmPrincipalTL::mostrarFila(const QList<LinhaFila>& linhas) {
    QList<QStringList> tabela;
    tabela.reserve(linhas.size());
    for (const LinhaFila& l : linhas)
        tabela.append({l.Ordem, l.ID_Sessao, l.Fone_Contato, l.Nome_Contato, l.Rotina_Origem, l.Prioridade,
                       dataHora(l.Data_Agendado), l.Mensagem, dataHora(l.Data_Entregue), dataHora(l.Data_Lida)});
    // The due rows replace the grid whole, with no paging.
    modeloFila_->definir(std::move(tabela));
}

void TfrmPrincipalTL::mostrarErros(const PaginaErros& erros) {
    const auto tabela = [](const QList<ErroFila>& linhas) {
        QList<QStringList> t;
        t.reserve(linhas.size());
        for (const ErroFila& e : linhas)
            t.append({e.Ordem, e.Nome_Contato, e.Fone_Contato, e.Erro, e.Rotina_Origem, dataHora(e.Data_Entregue),
                      dataHora(e.Data_Lida)});
        return t;
    };
    // Each further page is read after the Ordem (column 0) of the last row held, as the grid is
    // scrolled.
    modeloErros_->definirPaginado(tabela(erros.linhas), [this, tabela](const QStringList& ultima) {
        return tabela(operacoes_.maisErros(ultima.value(0)));
    });
    LblTotalErros_->setText(QString::number(erros.total));
    // A model reset clears the current index, so the detail is refreshed to match, usually to
    // empty.
    mostrarDetalheErro();
}

void TfrmPrincipalTL::mostrarDetalheErro() {
    const QModelIndex atual = DBGridErros_->currentIndex();
    // Column 3 is "Erro", shown whole here because the cell may cut it short.
    MmDetalheErro_->setPlainText(atual.isValid() ? modeloErros_->linha(atual.row()).value(3) : QString());
}

void TfrmPrincipalTL::mostrarJanelaEnvio() {
    const JanelaEnvio& j = servico_.janela();
    LblStatusAutoEnvio_->setText(j.estado());
    LblStatusAutoEnvio_->setToolTip(j.dicaVisivel() ? j.dica() : QString());
}

QStringList TfrmPrincipalTL::ordensSelecionadas() const {
    QStringList ordens;
    // Ordem is column 0. With nothing selected the current row is used; with neither, the list is
    // empty.
    for (const QModelIndex& i : DBGridErros_->selectionModel()->selectedRows())
        ordens << modeloErros_->linha(i.row()).value(0);
    if (ordens.isEmpty() && DBGridErros_->currentIndex().isValid())
        ordens << modeloErros_->linha(DBGridErros_->currentIndex().row()).value(0);
    return ordens;
}

void TfrmPrincipalTL::TentarReenvio() {
    const QStringList ordens = ordensSelecionadas();
    // Only batches larger than kReenvioSemPergunta ask for confirmation.
    if (ordens.size() > kReenvioSemPergunta &&
        !avisos_.perguntar(QStringLiteral("Tentar reenviar as %1 mensagens selecionadas?")
                               .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ordens.size())),
                           QStringLiteral("Atenção!")))
        return;
    // Window-modal: the operator cannot start a second action on the list while the batches go; between them
    // the window repaints and the service's timers run.
    if (!progressoReenvio_) {
        progressoReenvio_ =
            new QProgressDialog(QStringLiteral("Devolvendo as mensagens à fila..."), QString(), 0, 0, this);
        progressoReenvio_->setObjectName(QStringLiteral("progressoReenvio"));
        progressoReenvio_->setWindowModality(Qt::WindowModal);
        progressoReenvio_->setMinimumDuration(500);
        // With auto reset off, the dialog does not hide itself on reaching the maximum; it is
        // hidden explicitly after the run.
        progressoReenvio_->setAutoReset(false);
    }
    progressoReenvio_->setRange(0, int(ordens.size()));
    progressoReenvio_->setValue(0);
    const auto erros = operacoes_.TentarReenvio(ordens, [this](qsizetype feitas, qsizetype) {
        progressoReenvio_->setValue(int(feitas));
        // processEvents between batches lets the dialog repaint and the service's timers run.
        QCoreApplication::processEvents();
    });
    progressoReenvio_->hide();
    // A returned page replaces the grid; without one the grid stays as it was. The counts are
    // refreshed either way.
    if (erros)
        mostrarErros(*erros);
    atualizarContagens();
}

void TfrmPrincipalTL::DescartarErros() {
    // With no selection and no current row, an empty list is passed.
    if (const auto erros = operacoes_.Descartar(ordensSelecionadas()))
        mostrarErros(*erros);
    atualizarContagens();
}

void TfrmPrincipalTL::ApagarTodaFila() {
    try {
        operacoes_.ApagarTodaFila();
    } catch (const Erro& e) {
        // A failure is shown in a box; the counts are refreshed either way.
        avisos_.mostrar(e.mensagem(), Avisos::Icone::Erro);
    }
    atualizarContagens();
}

} // namespace talvora
