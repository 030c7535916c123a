/*
 * One report item on the designer's scene, where the units are millimetres. It holds a copy of its
 * ItemRelatorio, its band index, and the band's top-left corner, which encaixar uses as the origin
 * for ajustar. A press on the lower-right handle resizes the item. A press anywhere else records
 * the start position of every selected item and the edges of every other ItemDesenho; each move
 * then snaps this item's raw position to those edges or to ajustar and shifts the whole selection
 * by the same step. paint draws the frame, the line or box, the label, and the handle while
 * selected.
 */
#include "reportsgui/ItemDesenho.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace talvora {
namespace {

constexpr double kAlca = 2; // the resize handle's side, in millimetres
// Smallest side of the rectangle, so an item of height 0 such as a flat line can still be clicked;
// the stored item keeps its own sizes.
constexpr double kMenor = 1;

// Aggregate texts show "Σ [campo]", bound items show "[campo]", and unbound ones show their
// literal text; lines and boxes get no label.
QString rotulo(const ItemRelatorio& i) {
    switch (i.tipo) {
    case ItemRelatorio::Tipo::Texto:
        if (i.agregado != ItemRelatorio::Agregado::Nenhum)
            return QStringLiteral("Σ [%1]").arg(i.campo);
        return i.campo.isEmpty() ? i.texto : QLatin1Char('[') + i.campo + QLatin1Char(']');
    case ItemRelatorio::Tipo::Imagem:
        return i.campo.isEmpty() ? QStringLiteral("imagem") : QStringLiteral("imagem [%1]").arg(i.campo);
    case ItemRelatorio::Tipo::QrCode:
        return QStringLiteral("QR ") + (i.campo.isEmpty() ? i.texto : QLatin1Char('[') + i.campo + QLatin1Char(']'));
    case ItemRelatorio::Tipo::Linha:
    case ItemRelatorio::Tipo::Caixa:
        break;
    }
    return {};
}

} // namespace

ItemDesenho::ItemDesenho(ItemRelatorio item, int banda) : item_(std::move(item)), banda_(banda) {
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
    setRect(0, 0, std::max(item_.largura, kMenor), std::max(item_.altura, kMenor));
}

void ItemDesenho::definirItem(const ItemRelatorio& item) {
    item_ = item;
    update();
}

void ItemDesenho::definirGeometria(const QRectF& g) {
    setPos(g.topLeft());
    setRect(0, 0, std::max(g.width(), kMenor), std::max(g.height(), kMenor));
}

// origem_ is the band's corner, so ajustar measures from the band rather than from the page.
void ItemDesenho::definirBanda(int banda, QPointF origem) {
    banda_ = banda;
    origem_ = origem;
}

// Starts from the ajustar target, then checks both the item's start and its end against every
// edge, and keeps the nearest edge within kImaMm, later ties winning. For inicio 10.4, tamanho 20
// and edge 30.6, the end is 0.2 away, so the result is 10.6 when 0.2 is within kImaMm.
double ItemDesenho::encaixar(double inicio, double tamanho, double origem, const QList<double>& bordas) {
    double melhor = kImaMm, alvo = origem + ajustar(inicio - origem);
    for (double b : bordas)
        for (double deslocamento : {0.0, tamanho}) {
            const double distancia = std::abs(inicio + deslocamento - b);
            if (distancia <= melhor) {
                melhor = distancia;
                alvo = b - deslocamento;
            }
        }
    return alvo;
}

void ItemDesenho::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    const QRectF r = rect();
    redimensionando_ =
        e->button() == Qt::LeftButton && QRectF(r.right() - kAlca, r.bottom() - kAlca, kAlca, kAlca).contains(e->pos());
    // A resize selects the item and skips the base press, so no move starts.
    if (redimensionando_) {
        setSelected(true);
        return;
    }
    // The base press runs first, so the selection already reflects this click when the moving
    // items are collected.
    QGraphicsRectItem::mousePressEvent(e);
    inicios_.clear();
    bordasX_.clear();
    bordasY_.clear();
    if (!scene())
        return;
    // Collected once: the items that stay put do not move during the drag.
    for (QGraphicsItem* g : scene()->items()) {
        auto* d = dynamic_cast<ItemDesenho*>(g);
        if (!d)
            continue;
        // This item always moves with the selection, even when it is not selected.
        if (d->isSelected() || d == this) {
            inicios_ << std::pair(d, d->pos());
            continue;
        }
        const QRectF outra = d->geometria();
        bordasX_ << outra.left() << outra.right();
        bordasY_ << outra.top() << outra.bottom();
    }
}

void ItemDesenho::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    if (redimensionando_) {
        // The new size is the cursor's position in item coordinates, adjusted and clamped; the
        // position does not change.
        setRect(0, 0, std::max(ajustar(e->pos().x()), kMenor), std::max(ajustar(e->pos().y()), kMenor));
        return;
    }
    if (!(e->buttons() & Qt::LeftButton) || inicios_.isEmpty())
        return;
    QPointF meu;
    for (const auto& [d, inicio] : inicios_)
        if (d == this)
            meu = inicio;
    // The raw position comes from the start position plus the cursor's travel, not from the
    // current position, so snapping does not build up over a drag.
    const QPointF bruto = meu + e->scenePos() - e->buttonDownScenePos(Qt::LeftButton);
    const QSizeF t = rect().size();
    const QPointF lugar(encaixar(bruto.x(), t.width(), origem_.x(), bordasX_),
                        encaixar(bruto.y(), t.height(), origem_.y(), bordasY_));
    // Only this item is snapped; the others take the same step. If this item starts at (10,5) and
    // another at (40,5), snapping this one to (12,5) puts the other at (42,5).
    const QPointF passo = lugar - meu;
    for (const auto& [d, inicio] : inicios_)
        d->setPos(inicio + passo);
}

void ItemDesenho::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    redimensionando_ = false;
    // Cleared so a move with no new press does nothing.
    inicios_.clear();
    QGraphicsRectItem::mouseReleaseEvent(e);
}

void ItemDesenho::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = rect();
    if (!item_.fundo.isEmpty())
        p->fillRect(r, QColor(item_.fundo));
    // Width 0 is a cosmetic pen, one device pixel at any zoom.
    p->setPen(QPen(isSelected() ? QColor(0, 120, 215) : QColor(150, 150, 150), 0,
                   isSelected() ? Qt::SolidLine : Qt::DotLine));
    p->drawRect(r);
    if (item_.tipo == ItemRelatorio::Tipo::Linha) {
        p->setPen(QPen(QColor(item_.cor), item_.espessura));
        // The line uses the item's own sizes rather than the clamped rect, so a line of height 0
        // stays flat.
        p->drawLine(QPointF(0, 0), QPointF(item_.largura, item_.altura));
    }
    if (item_.tipo == ItemRelatorio::Tipo::Caixa && item_.espessura > 0) {
        p->setPen(QPen(QColor(item_.cor), item_.espessura));
        p->drawRect(r);
    }
    const QString texto = rotulo(item_);
    if (!texto.isEmpty()) {
        QFont f = p->font();
        if (!item_.fonte.isEmpty())
            f.setFamily(item_.fonte);
        // The scene is in millimetres (a point is 25.4 / 72 mm) and the device counts its own points per unit.
        f.setPointSizeF(std::max(0.5, item_.fontePt * 25.4 / p->device()->logicalDpiY()));
        f.setBold(item_.negrito);
        f.setItalic(item_.italico);
        p->setFont(f);
        p->setPen(QColor(item_.cor));
        const int quebra = item_.quebrarLinhas ? int(Qt::AlignTop) | int(Qt::TextWordWrap)
                                               : int(Qt::AlignVCenter) | int(Qt::TextSingleLine);
        p->drawText(r, int(item_.alinhamentoQt()) | quebra, texto);
    }
    if (isSelected())
        p->fillRect(QRectF(r.right() - kAlca, r.bottom() - kAlca, kAlca, kAlca), QColor(0, 120, 215));
}

} // namespace talvora
