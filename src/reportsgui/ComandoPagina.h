#pragma once

#include "reportsgui/EditorPagina.h"

#include <QUndoCommand>

namespace talvora {

// A change of the page as a whole (a band's height, the paper, a group added or removed, the form's changes taken
// over): the page before and after, with every item's band and place.
class ComandoPagina : public QUndoCommand {
public:
    ComandoPagina(EditorPagina& pagina, const QString& texto, EditorPagina::Estado antes, EditorPagina::Estado depois);

    void undo() override;
    void redo() override;

private:
    EditorPagina& pagina_;
    EditorPagina::Estado antes_, depois_;
};

} // namespace talvora
