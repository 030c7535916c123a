#pragma once

#include "app/Configuracao.h"
#include "app/LeituraFilaConsole.h"
#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "console/GeometriaJanela.h"
#include "queue/ErroFila.h"
#include "queue/LinhaFila.h"

#include <QList>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTableView;

namespace talvora {

class AbaContatos;
class Conexao;
class GradeNovaTentativa;
class ModeloTabela;
class OperacoesConsole;
class PainelTeste;
class ServicoTalvora;

// The operator's window over the running service: it shows the dispatcher's current row and due rows, the
// activity log, the error list and the contact list, and forwards the operator's actions to the core. It hides
// to the tray once the service runs. Ctrl+R and Ctrl+T work from any of its controls. It can be resized, and opens
// where the operator left it.
class TfrmPrincipalTL : public QWidget {
    Q_OBJECT
public:
    TfrmPrincipalTL(ServicoTalvora& servico, OperacoesConsole& operacoes, Conexao& conexao, RegistroAtividade& registro,
                    Avisos& avisos, const Configuracao& config, QWidget* parent = nullptr);
    ~TfrmPrincipalTL() override;

    // Window creation: the restart path (any argument) reconnects from the last connection; otherwise the
    // embedded data opens at once, or the network chooser shows a second later.
    void iniciar(bool reinicio);
    // The chooser, then the start-up sequence once connected.
    void TimeAberturaTimer();

    // Actions.
    void OcultarAplicativo();
    void Exibir();
    void alternarTesteManual();
    void AbrirRelatorios();
    // Whether the desktop has a tray now (QSystemTrayIcon's answer unless replaced); it is asked again every
    // kVigiaBandejaMs, as a tray can appear after the program or go away while it runs.
    void definirSondaBandeja(std::function<bool()> sonda) { bandejaDisponivel_ = std::move(sonda); }
    void acompanharBandeja();
    static constexpr int kVigiaBandejaMs = 2000;

    QTimer TimeAbertura;
    QPlainTextEdit* MmLog() const { return MmLog_; }
    QLabel* imgInternet() const { return imgInternet_; }
    QLabel* LblStatusAutoEnvio() const { return LblStatusAutoEnvio_; }
    // The queue's rows due, waiting for a retry, scheduled and failed, as `status` counts them; read again (off the
    // window's thread) every kContagemMs while the window is on screen, and after each of the operator's actions on
    // the queue; the rows waiting for a retry with them while the "Erros" tab is in front.
    QLabel* LblContagens() const { return LblContagens_; }
    static constexpr int kContagemMs = 10000;
    void atualizarContagens();
    QTabWidget* abas() const { return abas_; }
    QPushButton* BtnOcultar() const { return BtnOcultar_; }
    QPushButton* BtnTesteManual() const { return BtnTesteManual_; }
    QPushButton* BtnTentarReenvio() const { return BtnTentarReenvio_; }
    QPushButton* BtnDescartar() const { return BtnDescartar_; }
    // More selected rows than this are put back only after a question naming their count.
    static constexpr int kReenvioSemPergunta = 5;
    QPushButton* BtnColocar() const { return BtnColocar_; }
    QPushButton* BtnTirar() const { return BtnTirar_; }
    QPushButton* BtnApagarFila() const { return BtnApagarFila_; }
    QTableView* DBGridErros() const { return DBGridErros_; }
    QLabel* LblTotalErros() const { return LblTotalErros_; }
    // The whole failure text of the error list's current row.
    QPlainTextEdit* MmDetalheErro() const { return MmDetalheErro_; }
    GradeNovaTentativa* gradeNovaTentativa() const { return gradeNovaTentativa_; }
    QTableView* DBGridFila() const { return DBGridFila_; }
    QLabel* campoProximo(const QString& coluna) const;
    QPlainTextEdit* MmMensagemProximo() const { return MmMensagemProximo_; }
    PainelTeste* PnlTestar() const { return PnlTestar_; }
    AbaContatos* abaContatos() const { return abaContatos_; }
    QSystemTrayIcon* TrayIcon1() const { return TrayIcon1_; }
    QAction* acaoExibir() const { return acaoExibir_; }
    QAction* acaoFinalizar() const { return acaoFinalizar_; }

Q_SIGNALS:
    // The program must end with this exit code: "Finalizar", the window closed, the chooser's close picture, or
    // another service holding the queue.
    void encerrarPrograma(int codigo);

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* montarTopo();
    QWidget* montarProximoEnvio();
    QWidget* montarErros();
    QWidget* montarParametros();
    void montarBandeja();
    void mostrarInternet(bool online);
    void mostrarProximo(const std::optional<LinhaFila>& linha);
    void mostrarFila(const QList<LinhaFila>& linhas);
    void mostrarErros(const PaginaErros& erros);
    // The due-rows view and the next row are read only while their tab is on screen.
    void observarFila();
    void mostrarJanelaEnvio();
    void mostrarDetalheErro();
    void mostrarLeitura(const LeituraFilaConsole::Leitura& leitura);
    void guardarGeometria();
    // The embedded data could not be opened: says what to run, or creates the installation when the operator
    // agrees.
    void oferecerInstalacao();
    QStringList ordensSelecionadas() const;
    void TentarReenvio();
    void DescartarErros();
    void ApagarTodaFila();
    void animarBandeja();

    ServicoTalvora& servico_;
    OperacoesConsole& operacoes_;
    Conexao& conexao_;
    RegistroAtividade& registro_;
    Avisos& avisos_;
    Configuracao config_;

    QLabel* imgInternet_;
    QLabel* LblFiltraID_;
    QLabel* LblStatusAutoEnvio_;
    QLabel* LblContagens_;
    QTimer contagem_;
    QPushButton* BtnOcultar_;
    QTabWidget* abas_;
    QList<QLabel*> camposProximo_;
    QPlainTextEdit* MmMensagemProximo_;
    QTableView* DBGridFila_;
    ModeloTabela* modeloFila_;
    QPlainTextEdit* MmLog_;
    QPushButton* BtnTesteManual_;
    AbaContatos* abaContatos_;
    QTableView* DBGridErros_;
    ModeloTabela* modeloErros_;
    QLabel* LblTotalErros_;
    QPlainTextEdit* MmDetalheErro_;
    GradeNovaTentativa* gradeNovaTentativa_;
    QPushButton* BtnTentarReenvio_;
    QPushButton* BtnDescartar_;
    QProgressDialog* progressoReenvio_ = nullptr;
    QPushButton* BtnColocar_;
    QPushButton* BtnTirar_;
    QPushButton* BtnApagarFila_;
    PainelTeste* PnlTestar_;
    QSystemTrayIcon* TrayIcon1_;
    QMenu* PopupMenu1_;
    QAction* acaoExibir_;
    QAction* acaoFinalizar_;
    QList<QIcon> quadros_;
    int quadro_ = 0;
    QTimer animacao_;
    QTimer vigiaBandeja_;
    std::function<bool()> bandejaDisponivel_ = &QSystemTrayIcon::isSystemTrayAvailable;
    QList<QMetaObject::Connection> observacao_;
    GeometriaJanela geometria_;
    LeituraFilaConsole leitura_;
};

} // namespace talvora
