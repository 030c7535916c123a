#include "console/GradeLeitura.h"

#include "console/ModeloTabela.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace talvora {

namespace {

// The widest a column grows by itself: a whole chat address ("5582999990000@c.us") and its margins. Longer texts are
// in the tooltip; the operator can still widen a column by hand.
int larguraMaximaAutomatica(const QTableView* g) {
    return g->fontMetrics().horizontalAdvance(QStringLiteral("5582999990000@c.us")) + 16;
}

// Widens the short columns to what their rows hold, up to the cap, never narrower than they are (a width the
// operator set survives each refresh), and only while the long text keeps a third of the grid: in a wide grid at the
// window's smallest size the first columns grow and the message stays readable.
void ajustarAoConteudo(QTableView* g, int colunaElastica) {
    QHeaderView* titulos = g->horizontalHeader();
    const int limite = larguraMaximaAutomatica(g);
    const int reserva = std::max(titulos->sectionSizeHint(colunaElastica), g->viewport()->width() / 3);
    const QAbstractItemView* vista = g; // QTableView hides this measure, the base class offers it
    int ocupada = 0;
    for (int c = 0; c < titulos->count(); ++c)
        if (c != colunaElastica)
            ocupada += titulos->sectionSize(c);
    for (int c = 0; c < titulos->count(); ++c) {
        if (c == colunaElastica)
            continue;
        const int acrescimo = std::min(vista->sizeHintForColumn(c), limite) - titulos->sectionSize(c);
        if (acrescimo <= 0 || ocupada + acrescimo + reserva > g->viewport()->width())
            continue;
        titulos->resizeSection(c, titulos->sectionSize(c) + acrescimo);
        ocupada += acrescimo;
    }
}

} // namespace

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
    QObject::connect(modelo, &QAbstractItemModel::modelReset, g,
                     [g, colunaElastica] { ajustarAoConteudo(g, colunaElastica); });
    return g;
}

} // namespace talvora
