#pragma once

#include "reports/ModeloRelatorio.h"

#include <QGraphicsRectItem>

namespace talvora {

// One report item on the designer's page, in millimetres of the scene. Dragged with the mouse, the selection
// moves as one and the grabbed item lands on the grid or, within kImaMm, on an edge of another item; dragging its
// bottom-right corner resizes it. Moves made in code keep their exact place. The item keeps its settings; only
// its place and size change here.
class ItemDesenho : public QGraphicsRectItem {
public:
    static constexpr double kGradeMm = 1;
    static constexpr double kImaMm = 1;

    ItemDesenho(ItemRelatorio item, int banda);

    const ItemRelatorio& item() const { return item_; }
    void definirItem(const ItemRelatorio& item);
    int banda() const { return banda_; }
    // The place and size in the scene (position plus the rectangle).
    QRectF geometria() const { return QRectF(pos(), rect().size()); }
    void definirGeometria(const QRectF& g);

    static double ajustar(double mm) { return std::round(mm / kGradeMm) * kGradeMm; }
    // The band's top-left corner: the grid counts from there.
    void definirBanda(int banda, QPointF origem);
    QPointF origem() const { return origem_; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem* opcao, QWidget* w) override;

private:
    // Where the grabbed item's edge `inicio` (and its far edge `inicio + tamanho`) lands: on another item's edge
    // within kImaMm, else on the grid of its band.
    static double encaixar(double inicio, double tamanho, double origem, const QList<double>& bordas);

    ItemRelatorio item_;
    int banda_;
    QPointF origem_;
    bool redimensionando_ = false;
    // While dragged: where each selected item started, and the edges of the items that stay.
    QList<std::pair<ItemDesenho*, QPointF>> inicios_;
    QList<double> bordasX_, bordasY_;
};

} // namespace talvora
