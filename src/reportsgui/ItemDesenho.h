#pragma once

#include "reports/ModeloRelatorio.h"

#include <QGraphicsRectItem>

namespace talvora {

// One report item on the designer's page, in millimetres of the scene. Moves snap to the grid; dragging its
// bottom-right corner resizes it. The item keeps its settings; only its place and size change here.
class ItemDesenho : public QGraphicsRectItem {
public:
    static constexpr double kGradeMm = 1;

    ItemDesenho(ItemRelatorio item, int banda);

    const ItemRelatorio& item() const { return item_; }
    void definirItem(const ItemRelatorio& item);
    int banda() const { return banda_; }
    // The place and size in the scene (position plus the rectangle).
    QRectF geometria() const { return QRectF(pos(), rect().size()); }
    void definirGeometria(const QRectF& g);

    static double ajustar(double mm) { return std::round(mm / kGradeMm) * kGradeMm; }
    // The band's top-left corner: the grid counts from there.
    void definirOrigem(QPointF origem) { origem_ = origem; }

protected:
    QVariant itemChange(GraphicsItemChange mudanca, const QVariant& valor) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem* opcao, QWidget* w) override;

private:
    ItemRelatorio item_;
    int banda_;
    QPointF origem_;
    bool redimensionando_ = false;
};

} // namespace talvora
