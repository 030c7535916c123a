#include "reportsgui/EditorPagina.h"

#include "comum/Erro.h"
#include "reportsgui/ComandoGeometria.h"
#include "reportsgui/ComandoItem.h"
#include "reportsgui/ComandoPagina.h"
#include "reportsgui/ItensCopiados.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>

namespace talvora {
namespace {

// 96 pixels per inch over 25.4 millimetres per inch, so at zoom 1 one scene millimetre is about
// 3.78 pixels.
constexpr double kPxPorMm = 96 / 25.4;
constexpr double kRotuloMm = 4;      // the band's name above its area
constexpr double kFaixaMinimaMm = 6; // a band left out still shows a strip to drop items on
constexpr double kBordaMm = 1;       // how near its lower edge a press takes the band's height
constexpr double kColarMm = 2;

// Only the drawing uses this floor: a band of height 0 keeps 0 in the template but shows a 6 mm
// area.
double alturaMostrada(const BandaRelatorio& b) {
    return std::max(b.altura, kFaixaMinimaMm);
}

} // namespace

// The scene works in millimetres; definirZoom turns them into pixels. Mouse tracking is needed so
// mouseMoveEvent can change the cursor over band edges with no button held.
EditorPagina::EditorPagina(QWidget* pai) : QGraphicsView(pai) {
    setScene(&cena_);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(230, 230, 230));
    definirZoom(1);
    connect(&cena_, &QGraphicsScene::selectionChanged, this, &EditorPagina::selecaoMudou);
}

EditorPagina::~EditorPagina() {
    // The items leave while the page is half gone: the panels must not hear of the selection they take with them.
    cena_.disconnect(this);
    // Disconnects every receiver of the undo stack's signals, so nothing reacts while the items
    // are destroyed.
    pilha_.disconnect();
    // Deleting the items here, while the scene still exists, takes each one out of it before the
    // scene goes.
    todos_.clear();
}

// Every other method relies on this order to turn a band index into a band: title, header, each
// group's header from the first group on, detail, item lines, each group's footer from the last
// group back, summary, footer. With groups A and B the indices are 0 title, 1 header, 2 A header,
// 3 B header, 4 detail, 5 item lines, 6 B footer, 7 A footer, 8 summary, 9 footer. The Banda
// entries point into m, so m must outlive the list.
QList<EditorPagina::Banda> EditorPagina::bandas(ModeloRelatorio& m) {
    QList<Banda> lista{{QStringLiteral("Título"), &m.titulo, Parte::Titulo},
                       {QStringLiteral("Cabeçalho"), &m.cabecalho, Parte::Cabecalho}};
    for (int g = 0; g < m.grupos.size(); ++g)
        lista << Banda{QStringLiteral("Cabeçalho do grupo %1").arg(m.grupos[g].campo), &m.grupos[g].cabecalho,
                       Parte::CabecalhoGrupo, g};
    lista << Banda{QStringLiteral("Detalhe"), &m.detalhe, Parte::Detalhe}
          << Banda{QStringLiteral("Linhas dos itens"), &m.linhasItens, Parte::LinhasItens};
    for (int g = int(m.grupos.size()) - 1; g >= 0; --g)
        lista << Banda{QStringLiteral("Rodapé do grupo %1").arg(m.grupos[g].campo), &m.grupos[g].rodape,
                       Parte::RodapeGrupo, g};
    lista << Banda{QStringLiteral("Resumo"), &m.resumo, Parte::Resumo}
          << Banda{QStringLiteral("Rodapé"), &m.rodape, Parte::Rodape};
    return lista;
}

QStringList EditorPagina::nomesBandas() const {
    QStringList nomes;
    // bandas takes a non-const model only to hand out band pointers; here they are only read.
    for (const Banda& b : bandas(const_cast<ModeloRelatorio&>(modelo_)))
        nomes << b.nome;
    return nomes;
}

double EditorPagina::alturaBanda(int banda) const {
    const QList<Banda> lista = bandas(const_cast<ModeloRelatorio&>(modelo_));
    return banda >= 0 && banda < lista.size() ? lista[banda].banda->altura : 0;
}

ItemDesenho* EditorPagina::criar(const ItemRelatorio& item, int banda) {
    todos_.push_back(std::make_unique<ItemDesenho>(item, banda));
    ItemDesenho* d = todos_.back().get();
    d->definirBanda(banda, QPointF(modelo_.margemMm, topos_.value(banda)));
    d->setPos(d->origem() + QPointF(item.x, item.y));
    return d;
}

void EditorPagina::carregar(const ModeloRelatorio& modelo) {
    // The stack is emptied first because its commands refer to the items about to be deleted.
    pilha_.clear();
    todos_.clear(); // before the scene's own clear, which would delete them a second time
    cena_.clear();
    // cena_.clear() has already deleted the labels and areas, so fundo_ only drops its pointers;
    // otherwise desenharBandas would delete them again.
    fundo_.clear();
    modelo_ = modelo;
    desenharBandas();
    const QList<Banda> lista = bandas(modelo_);
    for (int b = 0; b < lista.size(); ++b) {
        for (const ItemRelatorio& i : lista[b].banda->itens)
            cena_.addItem(criar(i, b));
        // From here on the items live only in the scene; modelo_'s bands stay empty and modelo()
        // refills a copy.
        lista[b].banda->itens.clear();
    }
    Q_EMIT paginaMudou();
}

void EditorPagina::substituir(const ModeloRelatorio& modelo) {
    // The queries are copied from the incoming template so that a difference in them alone makes
    // no change and no entry in the history.
    ModeloRelatorio atual = this->modelo();
    atual.consulta = modelo.consulta;
    atual.consultaItens = modelo.consultaItens;
    if (atual.paraJson() == modelo.paraJson())
        return;
    // The whole form's edit becomes one undoable step: fresh items are made for every band, and
    // the old ones, being absent from e.lugares, are taken out of the scene by aplicar.
    mudar(QStringLiteral("Alterações do formulário"), [&](Estado& e) {
        e.modelo = modelo;
        e.lugares.clear();
        const QList<Banda> lista = bandas(e.modelo);
        for (int b = 0; b < lista.size(); ++b) {
            for (const ItemRelatorio& i : lista[b].banda->itens)
                e.lugares << Estado::Lugar{criar(i, b), b, QPointF(i.x, i.y)};
            lista[b].banda->itens.clear();
        }
    });
}

// Stacks the bands downward, each with a 4 mm label, its area and a 2 mm gap, recording each
// area's top in topos_. With a first band 20 mm high the label sits at 0, the area runs from 4 to
// 24, and the next label starts at 26 with its area at 30.
void EditorPagina::desenharBandas() {
    qDeleteAll(fundo_);
    fundo_.clear();
    topos_.clear();
    const double largura = modelo_.larguraPaginaMm - 2 * modelo_.margemMm;
    double y = 0;
    for (const Banda& b : bandas(modelo_)) {
        auto* rotulo = cena_.addSimpleText(b.nome);
        rotulo->setPos(modelo_.margemMm, y);
        rotulo->setScale(0.25);
        y += kRotuloMm;
        topos_ << y;
        const double altura = alturaMostrada(*b.banda);
        // A pen of width 0 is cosmetic in Qt, one pixel wide at any zoom; the z value of -1 keeps
        // the area behind the items.
        auto* area = cena_.addRect(QRectF(modelo_.margemMm, y, largura, altura), QPen(QColor(180, 180, 180), 0),
                                   QBrush(Qt::white));
        area->setZValue(-1);
        fundo_ << rotulo << area;
        y += altura + 2;
    }
    cena_.setSceneRect(0, 0, modelo_.larguraPaginaMm, y);
}

// Picks the last band whose label top is at or above yMm, so a point in a label or in the gap
// below an area counts for the band it belongs to. With tops 4 and 30, y 25 gives band 0 and y 27
// gives band 1; anything above the first label gives 0.
int EditorPagina::bandaEm(double yMm) const {
    int banda = 0;
    for (int b = 0; b < topos_.size(); ++b)
        if (yMm >= topos_[b] - kRotuloMm)
            banda = b;
    return banda;
}

// Returns the first band whose shown lower edge lies within 1 mm of p, or -1. For a band with top
// 4 and height 20 that is y from 23 to 25, and only between the side margins.
int EditorPagina::bordaBandaEm(QPointF p) const {
    if (p.x() < modelo_.margemMm || p.x() > modelo_.larguraPaginaMm - modelo_.margemMm)
        return -1;
    const QList<Banda> lista = bandas(const_cast<ModeloRelatorio&>(modelo_));
    for (int b = 0; b < lista.size(); ++b)
        if (std::abs(p.y() - topos_[b] - alturaMostrada(*lista[b].banda)) <= kBordaMm)
            return b;
    return -1;
}

ModeloRelatorio EditorPagina::modelo() const {
    ModeloRelatorio m = modelo_;
    QList<Banda> lista = bandas(m);
    // In the order the page shows them, top to bottom, so the saved order reads like the page.
    QList<ItemDesenho*> todos = itens();
    std::sort(todos.begin(), todos.end(), [](ItemDesenho* a, ItemDesenho* b) {
        return std::pair(a->pos().y(), a->pos().x()) < std::pair(b->pos().y(), b->pos().x());
    });
    // Hundredths of a millimetre: the page's sums leave no binary fractions in the template.
    const auto mm = [](double v) { return std::round(v * 100) / 100; };
    for (ItemDesenho* d : todos) {
        ItemRelatorio i = d->item();
        i.x = mm(d->pos().x() - d->origem().x());
        i.y = mm(d->pos().y() - d->origem().y());
        i.largura = mm(d->rect().width());
        // A line saved with height 0 keeps 0 whatever height its drawing has; every other item
        // takes its drawn height.
        i.altura = i.tipo == ItemRelatorio::Tipo::Linha && d->item().altura == 0 ? 0 : mm(d->rect().height());
        lista[d->banda()].banda->itens << i;
    }
    return m;
}

// Each place is kept relative to its band's origin, so applying a state with different band
// heights moves the items along with their bands.
EditorPagina::Estado EditorPagina::estado() const {
    Estado e{modelo_, {}};
    for (ItemDesenho* d : itens())
        e.lugares << Estado::Lugar{d, d->banda(), d->pos() - d->origem()};
    return e;
}

void EditorPagina::aplicar(const Estado& e) {
    modelo_ = e.modelo;
    desenharBandas();
    QSet<ItemDesenho*> ficam;
    for (const Estado::Lugar& l : e.lugares)
        ficam.insert(l.item);
    for (ItemDesenho* d : itens())
        if (!ficam.contains(d))
            cena_.removeItem(d);
    for (const Estado::Lugar& l : e.lugares) {
        // The origin is taken again from the freshly drawn tops, because the band above may have
        // grown or shrunk.
        l.item->definirBanda(l.banda, QPointF(modelo_.margemMm, topos_.value(l.banda)));
        l.item->setPos(l.item->origem() + l.mm);
        if (!l.item->scene())
            cena_.addItem(l.item);
    }
    Q_EMIT paginaMudou();
}

// The change is made on a copy of the current state; if it fails the check, falhou is emitted,
// nothing is pushed and the page stays as it was. QUndoStack::push runs the new command's redo at
// once.
void EditorPagina::mudar(const QString& texto, const std::function<void(Estado&)>& mudanca) {
    const Estado antes = estado();
    Estado depois = antes;
    mudanca(depois);
    try {
        // The template's own checks (bands that fit the paper, margins that leave room): what the page takes
        // can be saved.
        ModeloRelatorio::deJson(depois.modelo.paraJson());
    } catch (const Erro& e) {
        Q_EMIT falhou(e.mensagem());
        return;
    }
    pilha_.push(new ComandoPagina(*this, texto, antes, depois));
}

void EditorPagina::definirAlturaBanda(int banda, double mm) {
    // Out-of-range bands and an unchanged height leave no entry in the history.
    if (banda < 0 || banda >= topos_.size() || alturaBanda(banda) == mm)
        return;
    mudar(QStringLiteral("Altura da banda"), [&](Estado& e) { bandas(e.modelo)[banda].banda->altura = mm; });
}

void EditorPagina::definirPagina(double larguraMm, double alturaMm, double margemMm) {
    if (modelo_.larguraPaginaMm == larguraMm && modelo_.alturaPaginaMm == alturaMm && modelo_.margemMm == margemMm)
        return;
    mudar(QStringLiteral("Página"), [&](Estado& e) {
        e.modelo.larguraPaginaMm = larguraMm;
        e.modelo.alturaPaginaMm = alturaMm;
        e.modelo.margemMm = margemMm;
    });
}

// Moves every placed item from its band in the old list to the band of the same part and group in
// the new one; mapa gives each old group's new index, or -1 when the group goes, and items of a
// removed group are dropped from the state. Removing B from groups A, B, C gives mapa [0, -1, 1],
// so an item in C's header lands in the header of what is now group 1.
void EditorPagina::reagrupar(Estado& e, ModeloRelatorio novo, const QList<int>& mapa) const {
    const QList<Banda> antigas = bandas(e.modelo);
    const QList<Banda> novas = bandas(novo);
    QList<Estado::Lugar> lugares;
    for (Estado::Lugar l : e.lugares) {
        const Banda& antiga = antigas[l.banda];
        const int grupo = antiga.grupo < 0 ? -1 : mapa[antiga.grupo];
        if (antiga.grupo >= 0 && grupo < 0)
            continue;
        for (int b = 0; b < novas.size(); ++b)
            if (novas[b].parte == antiga.parte && novas[b].grupo == grupo) {
                l.banda = b;
                lugares << l;
                break;
            }
    }
    e.modelo = std::move(novo);
    e.lugares = lugares;
}

void EditorPagina::adicionarGrupo(const QString& campo) {
    if (campo.trimmed().isEmpty()) {
        Q_EMIT falhou(QStringLiteral("Informe o campo do grupo."));
        return;
    }
    mudar(QStringLiteral("Adicionar grupo"), [&](Estado& e) {
        ModeloRelatorio novo = e.modelo;
        GrupoRelatorio g;
        g.campo = campo.trimmed();
        // Both new bands start at the smallest height the page shows, so there is room to drop
        // items on them.
        g.cabecalho.altura = g.rodape.altura = kFaixaMinimaMm;
        // Appended last, the new group's header comes after the existing group headers and its
        // footer before their footers.
        novo.grupos << g;
        QList<int> mapa;
        for (int i = 0; i < e.modelo.grupos.size(); ++i)
            mapa << i;
        reagrupar(e, novo, mapa);
    });
}

void EditorPagina::definirRepetirCabecalho(int grupo, bool repetir) {
    if (grupo < 0 || grupo >= modelo_.grupos.size() || modelo_.grupos[grupo].repetirCabecalho == repetir)
        return;
    mudar(QStringLiteral("Repetir cabeçalho do grupo"),
          [&](Estado& e) { e.modelo.grupos[grupo].repetirCabecalho = repetir; });
}

void EditorPagina::removerGrupo(int grupo) {
    if (grupo < 0 || grupo >= modelo_.grupos.size())
        return;
    mudar(QStringLiteral("Remover grupo"), [&](Estado& e) {
        ModeloRelatorio novo = e.modelo;
        novo.grupos.removeAt(grupo);
        QList<int> mapa;
        for (int i = 0; i < e.modelo.grupos.size(); ++i)
            mapa << (i < grupo ? i : i - 1);
        mapa[grupo] = -1;
        reagrupar(e, novo, mapa);
    });
}

// Only the report items count; band labels, areas and the drag guide are left out.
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

// The command is pushed with false, where removerSelecionados passes true; the new item becomes
// the only selection.
ItemDesenho* EditorPagina::colocar(ItemRelatorio item, int banda) {
    ItemDesenho* d = criar(item, banda);
    pilha_.push(new ComandoItem(cena_, d, false));
    cena_.clearSelection();
    d->setSelected(true);
    return d;
}

void EditorPagina::removerSelecionados() {
    const QList<ItemDesenho*> lista = selecionados();
    if (lista.isEmpty())
        return;
    // A macro makes removing several items one step to undo.
    pilha_.beginMacro(QStringLiteral("Remover itens"));
    for (ItemDesenho* d : lista)
        pilha_.push(new ComandoItem(cena_, d, true));
    pilha_.endMacro();
}

// Copies the selection with each item's band name, so colar can put it back in the band of that
// name.
void EditorPagina::copiar() const {
    const QList<ItemDesenho*> lista = selecionados();
    if (lista.isEmpty())
        return;
    const QStringList nomes = nomesBandas();
    QList<ItemCopiado> copiados;
    for (ItemDesenho* d : lista) {
        // The item as the template stores it, with its place in its band.
        ItemRelatorio i = d->item();
        i.x = d->pos().x() - d->origem().x();
        i.y = d->pos().y() - d->origem().y();
        i.largura = d->rect().width();
        i.altura = i.tipo == ItemRelatorio::Tipo::Linha && d->item().altura == 0 ? 0 : d->rect().height();
        copiados << ItemCopiado{nomes[d->banda()], i};
    }
    QApplication::clipboard()->setMimeData(mimeItensCopiados(copiados));
}

void EditorPagina::recortar() {
    copiar();
    // The outer macro wraps removerSelecionados' own, so a cut is undone in one step.
    pilha_.beginMacro(QStringLiteral("Recortar"));
    removerSelecionados();
    pilha_.endMacro();
}

void EditorPagina::colar() {
    QList<ItemCopiado> copiados;
    try {
        copiados = itensCopiados(QApplication::clipboard()->mimeData());
    } catch (const Erro& e) {
        Q_EMIT falhou(e.mensagem());
        return;
    }
    if (copiados.isEmpty())
        return;
    const QStringList nomes = nomesBandas();
    const QList<ItemDesenho*> presentes = itens();
    QList<ItemDesenho*> colados;
    pilha_.beginMacro(QStringLiteral("Colar"));
    for (ItemCopiado& c : copiados) {
        int banda = int(nomes.indexOf(c.banda));
        // A band name not on this page, such as a group's header from another template, falls back
        // to the detail band.
        if (banda < 0)
            banda = int(nomes.indexOf(QStringLiteral("Detalhe")));
        // Only the items present before the paste are checked; items pasted together are not
        // checked against one another.
        const auto ocupado = [&] {
            return std::any_of(presentes.begin(), presentes.end(), [&](ItemDesenho* d) {
                return d->banda() == banda && d->pos() - d->origem() == QPointF(c.item.x, c.item.y);
            });
        };
        // Steps 2 mm right and down until the spot is free: pasting onto an item at (10, 5) in the
        // same band places the copy at (12, 7).
        while (ocupado()) {
            c.item.x += kColarMm;
            c.item.y += kColarMm;
        }
        ItemDesenho* d = criar(c.item, banda);
        pilha_.push(new ComandoItem(cena_, d, false));
        colados << d;
    }
    pilha_.endMacro();
    cena_.clearSelection();
    for (ItemDesenho* d : colados)
        d->setSelected(true);
}

void EditorPagina::alinhar(Borda borda) {
    const QList<ItemDesenho*> lista = selecionados();
    // One item has nothing to align with.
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
        // Left and top take the smallest edge, right and bottom the largest: left edges at 10 and
        // 15 both end at 10.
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
    // The items are not moved here; the command holds each one's rectangle before and after, and
    // pushing it applies them.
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
    const QPointF p = mapToScene(e->position().toPoint());
    // A left press on the page near a band's lower edge, and not on an item, starts a height drag
    // instead of the usual selection.
    const int banda = e->button() == Qt::LeftButton && !dynamic_cast<ItemDesenho*>(itemAt(e->position().toPoint()))
                          ? bordaBandaEm(p)
                          : -1;
    if (banda >= 0) {
        bandaArrastada_ = banda;
        // The guide starts on the band's shown edge, which may be below its stored height when
        // that is under 6 mm.
        const double y = topos_[banda] + alturaMostrada(*bandas(modelo_)[banda].banda);
        guia_ = cena_.addLine(modelo_.margemMm, y, modelo_.larguraPaginaMm - modelo_.margemMm, y,
                              QPen(QColor(0, 120, 215), 0, Qt::DashLine));
        // The view does not see this press, so no rubber band or item drag begins.
        return;
    }
    QGraphicsView::mousePressEvent(e);
    // Taken after the view handles the press, so the item just clicked is already in the selection
    // and its geometry before the move is kept.
    antesArraste_ = geometrias();
}

void EditorPagina::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = mapToScene(e->position().toPoint());
    if (bandaArrastada_ >= 0) {
        // The new height is adjusted by ItemDesenho::ajustar and never goes below 0, so the guide
        // cannot rise above the band's top.
        const double y = topos_[bandaArrastada_] + std::max(0.0, ItemDesenho::ajustar(p.y() - topos_[bandaArrastada_]));
        guia_->setLine(modelo_.margemMm, y, modelo_.larguraPaginaMm - modelo_.margemMm, y);
        return;
    }
    if (e->buttons() == Qt::NoButton)
        viewport()->setCursor(bordaBandaEm(p) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    QGraphicsView::mouseMoveEvent(e);
}

void EditorPagina::mouseReleaseEvent(QMouseEvent* e) {
    if (bandaArrastada_ >= 0) {
        const int banda = std::exchange(bandaArrastada_, -1);
        // The height is read back from the guide: a guide at 34 on a band whose top is 30 gives 4
        // mm, and a height under 6 mm is still shown as a 6 mm strip.
        const double altura = guia_->line().y1() - topos_[banda];
        delete std::exchange(guia_, nullptr);
        definirAlturaBanda(banda, altura);
        return;
    }
    QGraphicsView::mouseReleaseEvent(e);
    // One "Mover" entry covers the whole drag; registrar skips items whose geometry did not
    // change, so a plain click adds nothing.
    registrar(QStringLiteral("Mover"), antesArraste_);
    antesArraste_.clear();
}

void EditorPagina::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy))
        return copiar();
    if (e->matches(QKeySequence::Cut))
        return recortar();
    if (e->matches(QKeySequence::Paste))
        return colar();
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
    // With Shift the arrows resize instead: right and down grow the item by one grid step, left
    // and up shrink it.
    const bool redimensionar = e->modifiers() & Qt::ShiftModifier;
    for (ItemDesenho* d : selecionados()) {
        QRectF g = d->geometria();
        if (redimensionar)
            g.setSize(g.size() + QSizeF(passo.x(), passo.y()));
        else
            g.translate(passo);
        d->definirGeometria(g);
    }
    // Each key press becomes its own step in the history.
    registrar(redimensionar ? QStringLiteral("Redimensionar") : QStringLiteral("Mover"), antes);
}

void EditorPagina::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags whose text starts with "campo:" are accepted; any other drag is refused.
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
    // The six characters of "campo:" are cut off, leaving the field's name.
    i.campo = texto.mid(6);
    // The position becomes relative to the margin and to the top of the band under the pointer;
    // only y is kept from going negative, so a drop on the band's label lands at its top.
    i.x = ItemDesenho::ajustar(p.x() - modelo_.margemMm);
    i.y = std::max(0.0, ItemDesenho::ajustar(p.y() - topos_.value(banda)));
    colocar(i, banda);
    e->acceptProposedAction();
}

} // namespace talvora
