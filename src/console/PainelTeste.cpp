/*
 * A floating frame for manual sends. The operator types a number, a message and optionally a file,
 * and Teste or Existe Whats hands them to OperacoesConsole on a worker thread that emSegundoPlano
 * starts. A request made while a worker exists is ignored. While it runs, both action buttons are
 * disabled and the busy cursor is shown; when it ends, its text goes to the return memo and
 * concluido is emitted. The frame is moved by dragging its background, and a double-click on the
 * phone field puts in the test number given at construction.
 */
#include "console/PainelTeste.h"

#include "app/OperacoesConsole.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace talvora {

PainelTeste::PainelTeste(OperacoesConsole& operacoes, QString foneTeste, QWidget* parent)
    : QFrame(parent), operacoes_(operacoes), foneTeste_(std::move(foneTeste)) {
    setObjectName(QStringLiteral("PnlTestar"));
    setFixedSize(476, 369);
    // The size-all cursor marks the background as the drag handle; the controls get their own
    // cursors below so they do not inherit it.
    setCursor(Qt::SizeAllCursor);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(121, 121, 255));
    setPalette(p);

    BtnFechar_ = new QPushButton(QStringLiteral("X"), this);
    BtnFechar_->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar_->setFlat(true);
    BtnFechar_->setFixedSize(24, 24);
    BtnFechar_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    BtnFechar_->setCursor(Qt::ArrowCursor);
    EdtFone_ = new QLineEdit(this);
    EdtFone_->setObjectName(QStringLiteral("EdtFone"));
    EdtFone_->setPlaceholderText(QStringLiteral("Fone"));
    EdtFone_->setToolTip(QStringLiteral("Fone (clique 2x para o número de teste)"));
    // eventFilter catches the double-click on this field to put in the test number.
    EdtFone_->installEventFilter(this);
    BtnExisteWhats_ = new QPushButton(QStringLiteral("Existe Whats"), this);
    MmMsg_ = new QPlainTextEdit(this);
    MmMsg_->setObjectName(QStringLiteral("MmMsg"));
    QFont fonte(QStringLiteral("Noto Color Emoji"));
    // Families later in the list supply the glyphs that earlier ones lack, such as the emoji of
    // the test text.
    fonte.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji")});
    fonte.setPixelSize(16);
    MmMsg_->setFont(fonte);
    MmMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdtNomeArquivo_ = new QLineEdit(this);
    EdtNomeArquivo_->setObjectName(QStringLiteral("EdtNomeArquivo"));
    EdtNomeArquivo_->setPlaceholderText(QStringLiteral("Nome do Arquivo"));
    BtnEscolherArquivo_ = new QPushButton(QStringLiteral("..."), this);
    BtnEscolherArquivo_->setObjectName(QStringLiteral("BtnEscolherArquivo"));
    BtnEscolherArquivo_->setToolTip(QStringLiteral("Escolher o arquivo a enviar"));
    BtnEscolherArquivo_->setFixedWidth(32);
    BtnTeste_ = new QPushButton(QStringLiteral("Teste"), this);
    MmRetorno_ = new QPlainTextEdit(this);
    MmRetorno_->setObjectName(QStringLiteral("MmRetorno"));
    // Buttons get the arrow and text fields the I-beam, replacing the frame's size-all cursor they
    // would otherwise inherit.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtFone_, MmMsg_, EdtNomeArquivo_, MmRetorno_, BtnTeste_,
                                                      BtnExisteWhats_, BtnEscolherArquivo_})
        w->setCursor(w->inherits("QPushButton") ? Qt::ArrowCursor : Qt::IBeamCursor);

    auto* g = new QGridLayout(this);
    g->addWidget(BtnFechar_, 0, 1, Qt::AlignRight);
    g->addWidget(EdtFone_, 1, 0);
    g->addWidget(BtnExisteWhats_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Mensagem"), this), 2, 0);
    g->addWidget(MmMsg_, 3, 0, 1, 2);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(EdtNomeArquivo_, 1);
    arquivo->addWidget(BtnEscolherArquivo_);
    g->addLayout(arquivo, 4, 0);
    g->addWidget(BtnTeste_, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Retorno"), this), 5, 0);
    g->addWidget(MmRetorno_, 6, 0, 1, 2);
    g->setRowStretch(3, 2);
    g->setRowStretch(6, 1);

    // Closing only hides the panel; abrir shows it again and refills the message.
    connect(BtnFechar_, &QPushButton::clicked, this, &QWidget::hide);
    connect(BtnTeste_, &QPushButton::clicked, this, &PainelTeste::Teste);
    connect(BtnExisteWhats_, &QPushButton::clicked, this, &PainelTeste::ExisteWhats);
    connect(BtnEscolherArquivo_, &QPushButton::clicked, this, &PainelTeste::escolherArquivo);
    hide();
}

PainelTeste::~PainelTeste() {
    // A send under way ends on its own time-outs; its result has nowhere to go.
    if (trabalho_) {
        // Disconnecting first keeps the finished handler from touching the widgets of a panel
        // being destroyed; wait then blocks until the thread has returned.
        trabalho_->disconnect(this);
        trabalho_->wait();
    }
}

QString PainelTeste::textoTeste() {
    return QStringLiteral("Esta é uma mensagem de teste, se você recebeu \U0001F60A \r\n"
                          "é porque deu certo \U0001F60D. \r\n"
                          "*Pode usar negrito* e qualquer outro \r\n"
                          "comando nativo do\u00A0WhatsApp ");
}

void PainelTeste::abrir() {
    MmMsg_->setPlainText(textoTeste());
    move(120, 3);
    show();
    raise();
}

void PainelTeste::Teste() {
    // The raw text keeps no-break spaces (plain text turns them into blanks); every line break goes out as
    // CR LF, as the test text is written.
    QString mensagem = MmMsg_->document()->toRawText();
    // Every break form first collapses to LF, and only then does each LF become CR LF. Without
    // that order an existing CR LF would double. For example, "a\r\nb\rc" becomes "a\nb\nc", then
    // "a\r\nb\r\nc".
    mensagem.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'))
        .replace(QChar(QChar::LineSeparator), QLatin1Char('\n'))
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The fields are read here, on the window's thread, and copied into the task; the worker uses
    // only the copies and operacoes_.
    emSegundoPlano([this, fone = EdtFone_->text(), mensagem, arquivo = EdtNomeArquivo_->text()] {
        return operacoes_.Teste(fone, mensagem, arquivo);
    });
}

void PainelTeste::ExisteWhats() {
    emSegundoPlano([this, fone = EdtFone_->text()] { return operacoes_.ExisteWhats(fone); });
}

void PainelTeste::escolherArquivo() {
    // The picker starts at the current file name, is parented to the window, and deletes itself
    // when closed; open() returns at once.
    auto* dialogo = new QFileDialog(window(), QStringLiteral("Arquivo a enviar"), EdtNomeArquivo_->text());
    dialogo->setObjectName(QStringLiteral("escolhaArquivo"));
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo, &QFileDialog::fileSelected, EdtNomeArquivo_,
            [this](const QString& caminho) { EdtNomeArquivo_->setText(QDir::toNativeSeparators(caminho)); });
    dialogo->open();
}

void PainelTeste::emSegundoPlano(std::function<std::optional<QString>()> tarefa) {
    // One worker at a time: a click while trabalho_ is set does nothing.
    if (trabalho_)
        return;
    // The result is shared between the worker, which writes it, and the finished handler on the
    // window's thread, which reads it after the task has returned.
    auto resultado = std::make_shared<std::optional<QString>>();
    trabalho_ = QThread::create([tarefa = std::move(tarefa), resultado] { *resultado = tarefa(); });
    BtnTeste_->setEnabled(false);
    BtnExisteWhats_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    connect(trabalho_, &QThread::finished, this, [this, resultado] {
        QApplication::restoreOverrideCursor();
        BtnTeste_->setEnabled(true);
        BtnExisteWhats_->setEnabled(true);
        // deleteLater is used because the handler runs from the thread's own signal. Clearing
        // trabalho_ lets the next request start and turns ocupado() false.
        trabalho_->deleteLater();
        trabalho_ = nullptr;
        // A task that returns no text leaves the memo as it was.
        if (*resultado)
            MmRetorno_->setPlainText(**resultado);
        Q_EMIT concluido();
    });
    trabalho_->start();
}

bool PainelTeste::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == EdtFone_ && e->type() == QEvent::MouseButtonDblClick) {
        EdtFone_->setText(foneTeste_);
        // Returning true consumes the double-click, so the field does not also select a word.
        return true;
    }
    return QFrame::eventFilter(alvo, e);
}

void PainelTeste::mousePressEvent(QMouseEvent* e) {
    // The press point inside the panel; mouseMoveEvent keeps this point under the cursor as the
    // panel moves.
    arraste_ = e->position().toPoint();
}

void PainelTeste::mouseMoveEvent(QMouseEvent* e) {
    // The operator drags the panel around the window by its background.
    if (e->buttons() & Qt::LeftButton)
        move(mapToParent(e->position().toPoint() - arraste_));
}

} // namespace talvora
