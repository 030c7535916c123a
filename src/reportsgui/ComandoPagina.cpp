/*
 * Undo applies the stored before state of the whole page and redo the after state, both through
 * EditorPagina::aplicar. The command holds both states as its own members.
 */
#include "reportsgui/ComandoPagina.h"

namespace talvora {

ComandoPagina::ComandoPagina(EditorPagina& pagina, const QString& texto, EditorPagina::Estado antes,
                             EditorPagina::Estado depois)
    : QUndoCommand(texto), pagina_(pagina), antes_(std::move(antes)), depois_(std::move(depois)) {}

void ComandoPagina::undo() {
    pagina_.aplicar(antes_);
}

void ComandoPagina::redo() {
    pagina_.aplicar(depois_);
}

} // namespace talvora
