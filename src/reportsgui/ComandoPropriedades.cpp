#include "reportsgui/ComandoPropriedades.h"

#include "reportsgui/ItemDesenho.h"

namespace talvora {

ComandoPropriedades::ComandoPropriedades(ItemDesenho* item, ItemRelatorio antes, ItemRelatorio depois)
    : QUndoCommand(QStringLiteral("Propriedades")), item_(item), antes_(std::move(antes)), depois_(std::move(depois)) {}

void ComandoPropriedades::undo() {
    item_->definirItem(antes_);
}

void ComandoPropriedades::redo() {
    item_->definirItem(depois_);
}

} // namespace talvora
