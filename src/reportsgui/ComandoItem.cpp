/*
 * colocar adds the item only when it is in no scene and removes it only when it is in one, so a
 * repeated call changes nothing. remover decides direction: redo of a removal takes the item out,
 * and undo puts it back.
 */
#include "reportsgui/ComandoItem.h"

#include "reportsgui/ItemDesenho.h"

#include <QGraphicsScene>

namespace talvora {

ComandoItem::ComandoItem(QGraphicsScene& cena, ItemDesenho* item, bool remover)
    : QUndoCommand(remover ? QStringLiteral("Remover item") : QStringLiteral("Colocar item")), cena_(cena), item_(item),
      remover_(remover) {}

void ComandoItem::colocar(bool naPagina) {
    if (naPagina && !item_->scene())
        cena_.addItem(item_);
    if (!naPagina && item_->scene())
        cena_.removeItem(item_);
}

void ComandoItem::undo() {
    colocar(remover_);
}

void ComandoItem::redo() {
    colocar(!remover_);
}

} // namespace talvora
