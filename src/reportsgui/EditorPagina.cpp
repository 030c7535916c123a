#include "reportsgui/EditorPagina.h"

#include "reportsgui/ComandoGeometria.h"
#include "reportsgui/ComandoItem.h"

#include <QDragEnterEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMimeData>

namespace talvora {
namespace {

constexpr double kPxPorMm = 96 / 25.4;
constexpr double kRotuloMm = 4; // the band's name above its area

} // namespace

EditorPagina::EditorPagina(QWidget* pai) : QGraphicsView(pai) {
    setScene(&cena_);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(230, 230, 230));
    definirZoom(1);
    connect(&cena_, &QGraphicsScene::selectionChanged, this, &EditorPagina::selecaoMudou);
}

QList<EditorPagina::Banda> EditorPagina::bandas(ModeloRelatorio& m) const {
    QList<Banda> lista{{QStringLiteral("Título"), &m.titulo}, {QStringLiteral("Cabeçalho"), &m.cabecalho}};
    for (GrupoRelatorio& g : m.grupos)
        lista << Banda{QStringLiteral("Cabeçalho do grupo %1").arg(g.campo), &g.cabecalho};
    lista << Banda{QStringLiteral("Detalhe"), &m.detalhe} << Banda{QStringLiteral("Linhas dos itens"), &m.linhasItens};
    for (auto g = m.grupos.rbegin(); g != m.grupos.rend(); ++g)
        lista << Banda{QStringLiteral("Rodapé do grupo %1").arg(g->campo), &g->rodape};
    lista << Banda{QStringLiteral("Resumo"), &m.resumo} << Banda{QStringLiteral("Rodapé"), &m.rodape};
    return lista;
}

QStringList EditorPagina::nomesBandas() const {
    QStringList nomes;
    for (const Banda& b : bandas(const_cast<ModeloRelatorio&>(modelo_)))
        nomes << b.nome;
    return nomes;
}

void EditorPagina::carregar(const ModeloRelatorio& modelo) {
    pilha_.clear();
    cena_.clear();
    modelo_ = modelo;
    desenharBandas();
    const QList<Banda> lista = bandas(modelo_);
    for (int b = 0; b < lista.size(); ++b)
        for (const ItemRelatorio& i : lista[b].banda->itens) {
            auto* item = new ItemDesenho(i, b);
            item->definirOrigem(QPointF(modelo_.margemMm, topos_[b]));
            item->setPos(modelo_.margemMm + i.x, topos_[b] + i.y);
            cena_.addItem(item);
        }
}

void EditorPagina::desenharBandas() {
    topos_.clear();
    const double largura = modelo_.larguraPaginaMm - 2 * modelo_.margemMm;
    double y = 0;
    for (const Banda& b : bandas(modelo_)) {
        auto* rotulo = cena_.addSimpleText(b.nome);
        rotulo->setPos(modelo_.margemMm, y);
        rotulo->setScale(0.25);
        y += kRotuloMm;
        topos_ << y;
        // A band left out still shows a strip to drop items on.
        const double altura = std::max(b.banda->altura, 6.0);
        auto* area = cena_.addRect(QRectF(modelo_.margemMm, y, largura, altura), QPen(QColor(180, 180, 180), 0),
                                   QBrush(Qt::white));
        area->setZValue(-1);
        y += altura + 2;
    }
    cena_.setSceneRect(0, 0, modelo_.larguraPaginaMm, y);
}

int EditorPagina::bandaEm(double yMm) const {
    int banda = 0;
    for (int b = 0; b < topos_.size(); ++b)
        if (yMm >= topos_[b] - kRotuloMm)
            banda = b;
    return banda;
}

ModeloRelatorio EditorPagina::modelo() const {
    ModeloRelatorio m = modelo_;
    QList<Banda> lista = bandas(m);
    for (const Banda& b : lista)
        b.banda->itens.clear();
    // In the order the page shows them, top to bottom, so the saved order reads like the page.
    QList<ItemDesenho*> todos = itens();
    std::sort(todos.begin(), todos.end(), [](ItemDesenho* a, ItemDesenho* b) {
        return std::pair(a->pos().y(), a->pos().x()) < std::pair(b->pos().y(), b->pos().x());
    });
    // Hundredths of a millimetre: the page's sums leave no binary fractions in the template.
    const auto mm = [](double v) { return std::round(v * 100) / 100; };
    for (ItemDesenho* d : todos) {
        ItemRelatorio i = d->item();
        i.x = mm(d->pos().x() - m.margemMm);
        i.y = mm(d->pos().y() - topos_[d->banda()]);
        i.largura = mm(d->rect().width());
        i.altura = i.tipo == ItemRelatorio::Tipo::Linha && d->item().altura == 0 ? 0 : mm(d->rect().height());
        lista[d->banda()].banda->itens << i;
    }
    return m;
}

QList<ItemDesenho*> EditorPagina::itens() const {
    QList<ItemDesenho*> lista;
    for (QGraphicsItem* g : cena_.items())
        if (auto* d = dynamic_cast<ItemDesenho*>(g))
            lista << d;
    return lista;
}

QList<ItemDesenho*> EditorPagina::selecionados() const {
    QList<ItemDesenho*> lista = itens();
    lista.removeIf([](const ItemDesenho* d) { return !d->isSelected(); });
    return lista;
}

ItemDesenho* EditorPagina::colocar(ItemRelatorio item, int banda) {
    auto* d = new ItemDesenho(item, banda);
    d->definirOrigem(QPointF(modelo_.margemMm, topos_.value(banda)));
    d->setPos(modelo_.margemMm + item.x, topos_.value(banda) + item.y);
    pilha_.push(new ComandoItem(cena_, d, false));
    cena_.clearSelection();
    d->setSelected(true);
    return d;
}

void EditorPagina::removerSelecionados() {
    const QList<ItemDesenho*> lista = selecionados();
    if (lista.isEmpty())
        return;
    pilha_.beginMacro(QStringLiteral("Remover itens"));
    for (ItemDesenho* d : lista)
        pilha_.push(new ComandoItem(cena_, d, true));
    pilha_.endMacro();
}

void EditorPagina::alinhar(Borda borda) {
    const QList<ItemDesenho*> lista = selecionados();
    if (lista.size() < 2)
        return;
    // To the outermost edge among the selected items.
    double alvo = 0;
    for (int i = 0; i < lista.size(); ++i) {
        const QRectF g = lista[i]->geometria();
        const double v = borda == Borda::Esquerda  ? g.left()
                         : borda == Borda::Direita ? g.right()
                         : borda == Borda::Topo    ? g.top()
                                                   : g.bottom();
        const bool menor = borda == Borda::Esquerda || borda == Borda::Topo;
        alvo = i == 0 ? v : (menor ? std::min(alvo, v) : std::max(alvo, v));
    }
    QList<ComandoGeometria::Mudanca> mudancas;
    for (ItemDesenho* d : lista) {
        QRectF g = d->geometria();
        const QRectF antes = g;
        if (borda == Borda::Esquerda)
            g.moveLeft(alvo);
        else if (borda == Borda::Direita)
            g.moveRight(alvo);
        else if (borda == Borda::Topo)
            g.moveTop(alvo);
        else
            g.moveBottom(alvo);
        mudancas << ComandoGeometria::Mudanca{d, antes, g};
    }
    pilha_.push(new ComandoGeometria(QStringLiteral("Alinhar"), mudancas));
}

void EditorPagina::definirZoom(double fator) {
    setTransform(QTransform::fromScale(kPxPorMm * fator, kPxPorMm * fator));
}

QHash<ItemDesenho*, QRectF> EditorPagina::geometrias() const {
    QHash<ItemDesenho*, QRectF> g;
    for (ItemDesenho* d : selecionados())
        g.insert(d, d->geometria());
    return g;
}

void EditorPagina::registrar(const QString& texto, const QHash<ItemDesenho*, QRectF>& antes) {
    QList<ComandoGeometria::Mudanca> mudancas;
    for (auto it = antes.begin(); it != antes.end(); ++it)
        if (it.key()->geometria() != it.value())
            mudancas << ComandoGeometria::Mudanca{it.key(), it.value(), it.key()->geometria()};
    // Already where it ends: the command's first redo only confirms it.
    if (!mudancas.isEmpty())
        pilha_.push(new ComandoGeometria(texto, mudancas));
}

void EditorPagina::mousePressEvent(QMouseEvent* e) {
    QGraphicsView::mousePressEvent(e);
    antesArraste_ = geometrias();
}

void EditorPagina::mouseReleaseEvent(QMouseEvent* e) {
    QGraphicsView::mouseReleaseEvent(e);
    registrar(QStringLiteral("Mover"), antesArraste_);
    antesArraste_.clear();
}

void EditorPagina::keyPressEvent(QKeyEvent* e) {
    QPointF passo;
    switch (e->key()) {
    case Qt::Key_Left:
        passo = {-ItemDesenho::kGradeMm, 0};
        break;
    case Qt::Key_Right:
        passo = {ItemDesenho::kGradeMm, 0};
        break;
    case Qt::Key_Up:
        passo = {0, -ItemDesenho::kGradeMm};
        break;
    case Qt::Key_Down:
        passo = {0, ItemDesenho::kGradeMm};
        break;
    case Qt::Key_Delete:
        removerSelecionados();
        return;
    default:
        QGraphicsView::keyPressEvent(e);
        return;
    }
    const QHash<ItemDesenho*, QRectF> antes = geometrias();
    const bool redimensionar = e->modifiers() & Qt::ShiftModifier;
    for (ItemDesenho* d : selecionados()) {
        QRectF g = d->geometria();
        if (redimensionar)
            g.setSize(g.size() + QSizeF(passo.x(), passo.y()));
        else
            g.translate(passo);
        d->definirGeometria(g);
    }
    registrar(redimensionar ? QStringLiteral("Redimensionar") : QStringLiteral("Mover"), antes);
}

void EditorPagina::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->text().startsWith(QLatin1String("campo:")))
        e->acceptProposedAction();
}

void EditorPagina::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->text().startsWith(QLatin1String("campo:")))
        e->acceptProposedAction();
}

void EditorPagina::dropEvent(QDropEvent* e) {
    const QString texto = e->mimeData()->text();
    if (!texto.startsWith(QLatin1String("campo:")))
        return;
    const QPointF p = mapToScene(e->position().toPoint());
    const int banda = bandaEm(p.y());
    ItemRelatorio i;
    i.campo = texto.mid(6);
    i.x = ItemDesenho::ajustar(p.x() - modelo_.margemMm);
    i.y = std::max(0.0, ItemDesenho::ajustar(p.y() - topos_.value(banda)));
    colocar(i, banda);
    e->acceptProposedAction();
}

} // namespace talvora
