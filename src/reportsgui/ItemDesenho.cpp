#include "reportsgui/ItemDesenho.h"

#include <QGraphicsSceneMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace talvora {
namespace {

constexpr double kAlca = 2; // the resize handle's side, in millimetres
constexpr double kMenor = 1;

QString rotulo(const ItemRelatorio& i) {
    switch (i.tipo) {
    case ItemRelatorio::Tipo::Texto:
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
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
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

QVariant ItemDesenho::itemChange(GraphicsItemChange mudanca, const QVariant& valor) {
    if (mudanca == ItemPositionChange) {
        const QPointF p = valor.toPointF() - origem_;
        return origem_ + QPointF(ajustar(p.x()), ajustar(p.y()));
    }
    return QGraphicsRectItem::itemChange(mudanca, valor);
}

void ItemDesenho::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    const QRectF r = rect();
    redimensionando_ =
        e->button() == Qt::LeftButton && QRectF(r.right() - kAlca, r.bottom() - kAlca, kAlca, kAlca).contains(e->pos());
    if (!redimensionando_)
        QGraphicsRectItem::mousePressEvent(e);
    else
        setSelected(true);
}

void ItemDesenho::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    if (!redimensionando_) {
        QGraphicsRectItem::mouseMoveEvent(e);
        return;
    }
    setRect(0, 0, std::max(ajustar(e->pos().x()), kMenor), std::max(ajustar(e->pos().y()), kMenor));
}

void ItemDesenho::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    redimensionando_ = false;
    QGraphicsRectItem::mouseReleaseEvent(e);
}

void ItemDesenho::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = rect();
    if (!item_.fundo.isEmpty())
        p->fillRect(r, QColor(item_.fundo));
    p->setPen(QPen(isSelected() ? QColor(0, 120, 215) : QColor(150, 150, 150), 0,
                   isSelected() ? Qt::SolidLine : Qt::DotLine));
    p->drawRect(r);
    if (item_.tipo == ItemRelatorio::Tipo::Linha) {
        p->setPen(QPen(QColor(item_.cor), item_.espessura));
        p->drawLine(QPointF(0, 0), QPointF(item_.largura, item_.altura));
    }
    const QString texto = rotulo(item_);
    if (!texto.isEmpty()) {
        QFont f = p->font();
        // The scene is in millimetres (a point is 25.4 / 72 mm) and the device counts its own points per unit.
        f.setPointSizeF(std::max(0.5, item_.fontePt * 25.4 / p->device()->logicalDpiY()));
        f.setBold(item_.negrito);
        p->setFont(f);
        p->setPen(QColor(item_.cor));
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texto);
    }
    if (isSelected())
        p->fillRect(QRectF(r.right() - kAlca, r.bottom() - kAlca, kAlca, kAlca), QColor(0, 120, 215));
}

} // namespace talvora
