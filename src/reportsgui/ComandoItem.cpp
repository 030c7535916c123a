#include "reportsgui/ComandoItem.h"

#include "reportsgui/ItemDesenho.h"

#include <QGraphicsScene>

namespace talvora {

ComandoItem::ComandoItem(QGraphicsScene& cena, ItemDesenho* item, bool remover)
    : QUndoCommand(remover ? QStringLiteral("Remover item") : QStringLiteral("Colocar item")), cena_(cena), item_(item),
      remover_(remover), naPagina_(item->scene() != nullptr) {}

ComandoItem::~ComandoItem() {
    if (!naPagina_)
        delete item_;
}

void ComandoItem::colocar(bool naPagina) {
    if (naPagina && !naPagina_)
        cena_.addItem(item_);
    if (!naPagina && naPagina_)
        cena_.removeItem(item_);
    naPagina_ = naPagina;
}

void ComandoItem::undo() {
    colocar(remover_);
}

void ComandoItem::redo() {
    colocar(!remover_);
}

} // namespace talvora
