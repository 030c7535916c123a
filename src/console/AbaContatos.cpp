/*
 * Builds the contacts tab: one button fills a read-only grid from
 * OperacoesConsole::ListarContatos, and two labels count its rows and the marked rows. Every
 * change of the selection goes through contarMarcados, which updates the marked count and enables
 * Copiar and Exportar only while at least one row is marked. Both actions take the marked rows
 * through marcadas, in list order. Copiar builds tab-separated text for the clipboard. Exportar
 * opens a save dialog whose fileSelected signal calls gravarCsv. Errors are shown through the
 * Avisos passed in, not thrown.
 */
#include "console/AbaContatos.h"

#include "app/OperacoesConsole.h"
#include "comum/Erro.h"
#include "console/GradeLeitura.h"
#include "console/ModeloTabela.h"
#include "console/TabelaTexto.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>

namespace talvora {
namespace {

// Each count label starts at "0", sunken, centred and at least 70 pixels wide.
QLabel* contagem(const QString& nome, QWidget* pai) {
    auto* l = new QLabel(QStringLiteral("0"), pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

AbaContatos::AbaContatos(OperacoesConsole& operacoes, Avisos& avisos, QWidget* parent)
    : QWidget(parent), operacoes_(operacoes), avisos_(avisos) {
    Panel2_ = new QPushButton(QStringLiteral("Listar Contatos"), this);
    Panel2_->setObjectName(QStringLiteral("Panel2"));
    Panel2_->setCursor(Qt::PointingHandCursor);
    modelo_ = new ModeloTabela({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fone 1"),
                                QStringLiteral("Fone 2"), QStringLiteral("Fone do contato"), QStringLiteral("Ordem")},
                               this);
    // Column 1 (Nome) is the one that stretches to take the width left over by the others.
    DBGrid1_ = gradeLeitura(QStringLiteral("DBGrid1"), modelo_, 1, this);
    DBGrid1_->setMinimumSize(589, 265);
    DBGrid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter lets eventFilter take Ctrl+C before the grid does.
    DBGrid1_->installEventFilter(this);
    BtnCopiar_ = new QPushButton(QStringLiteral("Copiar"), this);
    BtnCopiar_->setObjectName(QStringLiteral("BtnCopiar"));
    BtnCopiar_->setToolTip(QStringLiteral("Copia as linhas marcadas, com os títulos, para colar numa planilha "
                                          "(Ctrl+C; um duplo clique marca todas)"));
    BtnExportar_ = new QPushButton(QStringLiteral("Exportar CSV..."), this);
    BtnExportar_->setObjectName(QStringLiteral("BtnExportar"));
    BtnExportar_->setToolTip(QStringLiteral("Grava as linhas marcadas num arquivo CSV (UTF-8, separado por ponto e "
                                            "vírgula), com os títulos"));
    LblTotalRegistro_ = contagem(QStringLiteral("LblTotalRegistro"), this);
    LblTotalRegMarcados_ = contagem(QStringLiteral("LblTotalRegMarcados"), this);

    auto* grade = new QGridLayout(this);
    grade->addWidget(Panel2_, 0, 0, Qt::AlignLeft);
    grade->addWidget(DBGrid1_, 1, 0, 1, 7);
    grade->addWidget(new QLabel(QStringLiteral("Total de Registros"), this), 2, 0, Qt::AlignRight);
    grade->addWidget(LblTotalRegistro_, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Marcado"), this), 2, 2, Qt::AlignRight);
    grade->addWidget(LblTotalRegMarcados_, 2, 3);
    grade->setColumnStretch(4, 1);
    grade->addWidget(BtnCopiar_, 2, 5);
    grade->addWidget(BtnExportar_, 2, 6);
    grade->setRowStretch(1, 1);

    connect(Panel2_, &QPushButton::clicked, this, &AbaContatos::Listar);
    connect(DBGrid1_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AbaContatos::contarMarcados);
    connect(DBGrid1_, &QTableView::doubleClicked, this, &AbaContatos::MarcarTodos);
    connect(BtnCopiar_, &QPushButton::clicked, this, &AbaContatos::Copiar);
    connect(BtnExportar_, &QPushButton::clicked, this, &AbaContatos::Exportar);
    // Run once here so both buttons start disabled while the grid is empty.
    contarMarcados();
}

void AbaContatos::Listar() {
    QList<Contato> contatos;
    try {
        contatos = operacoes_.ListarContatos();
    } catch (const Erro& e) {
        avisos_.mostrar(e.mensagem(), Avisos::Icone::Erro);
        return;
    }
    QList<QStringList> linhas;
    linhas.reserve(contatos.size());
    for (const Contato& c : contatos)
        linhas.append({c.Codigo, c.Nome, c.Fone_1, c.Fone_2, c.Fone_3, c.Ordem});
    modelo_->definir(std::move(linhas));
    LblTotalRegistro_->setText(QString::number(modelo_->rowCount()));
    // The marked count is reset directly because the old rows, and any marks on them, were
    // replaced.
    LblTotalRegMarcados_->setText(QStringLiteral("0"));
}

void AbaContatos::MarcarTodos() {
    DBGrid1_->selectAll();
    contarMarcados();
}

void AbaContatos::contarMarcados() {
    // Counts whole rows, which holds because the grid selects rows rather than cells.
    const qsizetype marcados = DBGrid1_->selectionModel()->selectedRows().size();
    LblTotalRegMarcados_->setText(QString::number(marcados));
    BtnCopiar_->setEnabled(marcados > 0);
    BtnExportar_->setEnabled(marcados > 0);
}

QList<QStringList> AbaContatos::marcadas() const {
    QModelIndexList indices = DBGrid1_->selectionModel()->selectedRows();
    // In the list's order, not in the order they were marked.
    std::sort(indices.begin(), indices.end());
    QList<QStringList> linhas;
    linhas.reserve(indices.size());
    for (const QModelIndex& i : indices)
        linhas.append(modelo_->linha(i.row()));
    return linhas;
}

void AbaContatos::Copiar() {
    const QList<QStringList> linhas = marcadas();
    if (!linhas.isEmpty())
        QApplication::clipboard()->setText(textoTabulado(modelo_->titulos(), linhas));
}

void AbaContatos::Exportar() {
    // Returns before the dialog opens when nothing is marked.
    if (marcadas().isEmpty())
        return;
    auto* dialogo =
        new QFileDialog(window(), QStringLiteral("Exportar contatos"),
                        QDir::home().filePath(QStringLiteral("contatos.csv")), QStringLiteral("CSV (*.csv)"));
    dialogo->setObjectName(QStringLiteral("exportarContatos"));
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    dialogo->setDefaultSuffix(QStringLiteral("csv"));
    // The dialog is non-modal through open(). It deletes itself when closed, so no pointer to it
    // is kept.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo, &QFileDialog::fileSelected, this, &AbaContatos::gravarCsv);
    dialogo->open();
}

void AbaContatos::gravarCsv(const QString& arquivo) {
    // The marks are read again at write time, so rows changed while the dialog was open are the
    // ones written.
    const QList<QStringList> linhas = marcadas();
    QSaveFile saida(arquivo);
    // QSaveFile writes aside and replaces the target only on commit, so a failure leaves any old
    // file intact. The first step that fails short-circuits the rest, and its errorString goes
    // into the message.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(csv(modelo_->titulos(), linhas)) < 0 || !saida.commit()) {
        avisos_.mostrar(QStringLiteral("Não foi possível gravar %1: %2")
                            .arg(QDir::toNativeSeparators(arquivo), saida.errorString()),
                        Avisos::Icone::Erro);
        return;
    }
    avisos_.mostrar(
        QStringLiteral("%1 contatos exportados para %2").arg(linhas.size()).arg(QDir::toNativeSeparators(arquivo)));
}

bool AbaContatos::eventFilter(QObject* alvo, QEvent* e) {
    // Ctrl+C copies the marked rows, not only the cell under the cursor.
    if (alvo == DBGrid1_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
        Copiar();
        // Returning true consumes the key, so the grid's own copy of the current cell does not
        // also run.
        return true;
    }
    return QWidget::eventFilter(alvo, e);
}

} // namespace talvora
