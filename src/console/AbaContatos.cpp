#include "console/AbaContatos.h"

#include "app/OperacoesConsole.h"
#include "comum/Erro.h"
#include "console/ModeloTabela.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace talvora {
namespace {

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
    modelo_ = new ModeloTabela({QStringLiteral("Codigo"), QStringLiteral("Fone_1"), QStringLiteral("Fone_3"),
                                QStringLiteral("Fone_2"), QStringLiteral("Ordem")},
                               this);
    DBGrid1_ = new QTableView(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setModel(modelo_);
    DBGrid1_->setFixedSize(589, 265);
    DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    LblTotalRegistro_ = contagem(QStringLiteral("LblTotalRegistro"), this);
    LblTotalRegMarcados_ = contagem(QStringLiteral("LblTotalRegMarcados"), this);

    auto* grade = new QGridLayout(this);
    grade->addWidget(Panel2_, 0, 0, Qt::AlignLeft);
    grade->addWidget(DBGrid1_, 1, 0, 1, 5, Qt::AlignLeft);
    grade->addWidget(new QLabel(QStringLiteral("Total de Registros"), this), 2, 0, Qt::AlignRight);
    grade->addWidget(LblTotalRegistro_, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Marcado"), this), 2, 2, Qt::AlignRight);
    grade->addWidget(LblTotalRegMarcados_, 2, 3);
    grade->setColumnStretch(4, 1);
    grade->setRowStretch(1, 1);

    connect(Panel2_, &QPushButton::clicked, this, &AbaContatos::Listar);
    connect(DBGrid1_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AbaContatos::contarMarcados);
    connect(DBGrid1_, &QTableView::doubleClicked, this, &AbaContatos::MarcarTodos);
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
        linhas.append({c.Codigo, c.Fone_1, c.Fone_3, c.Fone_2, c.Ordem});
    modelo_->definir(std::move(linhas));
    LblTotalRegistro_->setText(QString::number(modelo_->rowCount()));
    LblTotalRegMarcados_->setText(QStringLiteral("0"));
}

void AbaContatos::MarcarTodos() {
    DBGrid1_->selectAll();
    contarMarcados();
}

void AbaContatos::contarMarcados() {
    LblTotalRegMarcados_->setText(QString::number(DBGrid1_->selectionModel()->selectedRows().size()));
}

} // namespace talvora
