#pragma once

#include <QUndoCommand>

class QGraphicsScene;

namespace talvora {

class ItemDesenho;

// Placing an item on the designer's page (or, `remover`, taking it away). The scene owns the item while it is
// on the page, the command while it is not.
class ComandoItem : public QUndoCommand {
public:
    ComandoItem(QGraphicsScene& cena, ItemDesenho* item, bool remover);
    ~ComandoItem() override;

    void undo() override;
    void redo() override;

private:
    void colocar(bool naPagina);

    QGraphicsScene& cena_;
    ItemDesenho* item_;
    bool remover_;
    bool naPagina_;
};

} // namespace talvora
