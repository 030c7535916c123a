#include "console/GradeLeitura.h"

#include "console/ModeloTabela.h"

#include <QHeaderView>
#include <QTableView>

namespace talvora {

QTableView* gradeLeitura(const QString& nome, ModeloTabela* modelo, int colunaElastica, QWidget* pai) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    QHeaderView* titulos = g->horizontalHeader();
    titulos->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos->resizeSection(c, titulos->sectionSizeHint(c));
    titulos->setSectionResizeMode(colunaElastica, QHeaderView::Stretch);
    return g;
}

} // namespace talvora
