/*
 * A frameless, always-on-top dialog that lists the networks of EscolhaRede in a two-column grid
 * and connects to the one chosen. The list is loaded once, in the constructor. A load error is
 * kept in falhaLeitura_ and shown in a box after the window appears; without an error, the
 * chooser's explanation for an empty list is laid over the grid. Double-click, Enter and the
 * one-shot timer, which starts when exactly one network is listed, all lead to conectarLinhaAtual,
 * which accepts on success. The close picture asks first and rejects with encerrar set.
 */
#include "console/TFrmEscolhaRede.h"

#include "comum/Erro.h"
#include "console/ImagensTalvora.h"
#include "console/ModeloTabela.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableView>

namespace talvora {
namespace {

constexpr int kLargura = 722;
constexpr int kAltura = 436;

} // namespace

TFrmEscolhaRede::TFrmEscolhaRede(EscolhaRede& escolha, Avisos& avisos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), escolha_(escolha),
      avisos_(avisos) {
    setObjectName(QStringLiteral("FrmEscolhaRede"));
    // The fixed size matches the background, which is made once at this size and drawn whole in
    // paintEvent.
    setFixedSize(kLargura, kAltura);
    fundo_ = ImagensTalvora::fundoEscolha(size());

    modelo_ = new ModeloTabela({QStringLiteral("Escolha sua Rede"), QStringLiteral("Endereço")}, this);
    modelo_->setAlinhamento(Qt::AlignCenter);
    DBGridRedes_ = new QTableView(this);
    DBGridRedes_->setObjectName(QStringLiteral("DBGridRedes"));
    DBGridRedes_->setModel(modelo_);
    DBGridRedes_->setGeometry(20, 90, 682, 326);
    DBGridRedes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridRedes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridRedes_->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridRedes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridRedes_->setToolTip(QStringLiteral("CLIQUE 2X NA REDE DESEJADA OU PRESSIONE ENTER"));
    DBGridRedes_->verticalHeader()->hide();
    DBGridRedes_->setColumnWidth(0, 450);
    DBGridRedes_->setColumnWidth(1, 200);
    DBGridRedes_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridRedes_->setStyleSheet(QStringLiteral(
        "QTableView { background: rgb(128,128,128); color: white; font-weight: bold; gridline-color: #5a5a5a;"
        " selection-background-color: #1b1b1b; selection-color: white; }"
        "QTableView::item { padding: 2px; }"
        "QHeaderView::section { font-weight: bold; }"));
    QFont titulo = DBGridRedes_->horizontalHeader()->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.4);
    DBGridRedes_->horizontalHeader()->setFont(titulo);
    // The filter takes Enter on the grid, so that Enter connects instead of being handled by the
    // view.
    DBGridRedes_->installEventFilter(this);
    connect(DBGridRedes_, &QTableView::doubleClicked, this, &TFrmEscolhaRede::conectarLinhaAtual);

    Image3_ = new QLabel(this);
    Image3_->setObjectName(QStringLiteral("Image3"));
    Image3_->setPixmap(ImagensTalvora::fechar(28));
    // A 28 px square, 40 px from the right edge: at x = 722 - 40 = 682, in the top-right corner.
    Image3_->setGeometry(kLargura - 40, 10, 28, 28);
    Image3_->setCursor(Qt::PointingHandCursor);
    Image3_->setToolTip(QStringLiteral("Fechar"));
    // A label has no click signal, so the filter turns a mouse release on it into Image3Click.
    Image3_->installEventFilter(this);

    TimerFechaTela.setSingleShot(true);
    TimerFechaTela.setInterval(1000);
    // The timer calls the same connect as a double-click, one second after showEvent starts it.
    connect(&TimerFechaTela, &QTimer::timeout, this, &TFrmEscolhaRede::conectarLinhaAtual);

    // FormCreate: the list is read once, when the window is made.
    try {
        // A failed load only records its message; the grid is still filled from whatever redes()
        // then holds.
        escolha_.carregar();
    } catch (const Erro& e) {
        falhaLeitura_ = e.mensagem();
    }
    QList<QStringList> linhas;
    for (const Rede& r : escolha_.redes())
        linhas.append({r.Descricao, r.Servidor});
    modelo_->definir(linhas);
    // The first row is made current so that Enter or the timer has a row to connect to.
    if (!linhas.isEmpty())
        DBGridRedes_->selectRow(0);
    // Over the empty grid: what the chooser looked for and how to make it (a file that could not be read is
    // told in a box instead).
    LblSemRedes_ = new QLabel(falhaLeitura_.isEmpty() ? escolha_.explicacaoListaVazia() : QString(), this);
    LblSemRedes_->setObjectName(QStringLiteral("LblSemRedes"));
    // The label is inset 12 px at the sides and bottom, and 40 px at the top, so it sits below the
    // grid's header.
    LblSemRedes_->setGeometry(DBGridRedes_->geometry().adjusted(12, 40, -12, -12));
    LblSemRedes_->setWordWrap(true);
    LblSemRedes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblSemRedes_->setTextFormat(Qt::PlainText);
    LblSemRedes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblSemRedes_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The label is visible exactly when it holds text.
    LblSemRedes_->setVisible(!LblSemRedes_->text().isEmpty());
}

void TFrmEscolhaRede::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    if (!falhaLeitura_.isEmpty()) {
        // The message is taken and cleared, so a later show does not repeat the box.
        const QString texto = std::exchange(falhaLeitura_, QString());
        // Deferred to the event loop, so the box opens once the dialog is on screen.
        QTimer::singleShot(0, this, [this, texto] { avisos_.mostrar(texto, Avisos::Icone::Erro); });
    }
    // With a single network the choice is made for the operator; any connect stops the timer.
    if (escolha_.redes().size() == 1)
        TimerFechaTela.start();
}

void TFrmEscolhaRede::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.drawPixmap(0, 0, fundo_);
}

bool TFrmEscolhaRede::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == Image3_ && e->type() == QEvent::MouseButtonRelease) {
        Image3Click();
        return true;
    }
    if (alvo == DBGridRedes_ && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            conectarLinhaAtual();
            return true;
        }
    }
    return QDialog::eventFilter(alvo, e);
}

void TFrmEscolhaRede::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the chooser: it ends only by a connection or by the close picture.
    if (e->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

void TFrmEscolhaRede::conectarLinhaAtual() {
    // Stopping the timer keeps a manual connect from being followed by a second one from the
    // timer.
    TimerFechaTela.stop();
    const QModelIndex atual = DBGridRedes_->currentIndex();
    // With no current row, the first network is used; -1, and so nothing, happens only when the
    // list is empty.
    const int linha = atual.isValid() ? atual.row() : (escolha_.redes().isEmpty() ? -1 : 0);
    if (linha < 0)
        return;
    QString aviso;
    try {
        // The wait cursor is restored on both paths, success and Erro.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        aviso = escolha_.conectar(linha);
        QApplication::restoreOverrideCursor();
    } catch (const Erro& e) {
        QApplication::restoreOverrideCursor();
        // The driver's text alone does not say which of the networks it concerns.
        const Rede& rede = escolha_.redes()[linha];
        avisos_.mostrar(QStringLiteral("Erro ao conectar-se à rede \"%1\" (servidor %2): %3")
                            .arg(rede.Descricao, rede.Servidor, e.mensagem()),
                        Avisos::Icone::Erro);
        return;
    }
    // A non-empty aviso means the connection stands but its record was not saved; the dialog still
    // accepts.
    if (!aviso.isEmpty())
        avisos_.mostrar(QStringLiteral("Conectado, mas a última conexão não foi gravada: ") + aviso,
                        Avisos::Icone::Aviso);
    accept();
}

void TFrmEscolhaRede::Image3Click() {
    if (!avisos_.perguntar(QStringLiteral("Confirmar fechamento do Módulo?"), QStringLiteral("Atenção!")))
        return;
    // The flag is set before reject, so the caller reads it once exec returns.
    encerrar_ = true;
    reject();
}

} // namespace talvora
