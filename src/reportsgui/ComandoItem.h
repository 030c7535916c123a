#pragma once

#include <QUndoCommand>

class QGraphicsScene;

namespace talvora {

class ItemDesenho;

// Placing an item on the designer's page (or, `remover`, taking it away). The page keeps every item it ever
// showed until it loads another report, so the command only puts the item in or takes it out of the scene.
class ComandoItem : public QUndoCommand {
public:
    ComandoItem(QGraphicsScene& cena, ItemDesenho* item, bool remover);

    void undo() override;
    void redo() override;

private:
    void colocar(bool naPagina);

    QGraphicsScene& cena_;
    ItemDesenho* item_;
    bool remover_;
};

} // namespace talvora
