#pragma once

#include "reports/ModeloRelatorio.h"

#include <QUndoCommand>

namespace talvora {

class ItemDesenho;

// A change of an item's settings (text, field, format, font) on the designer's page.
class ComandoPropriedades : public QUndoCommand {
public:
    ComandoPropriedades(ItemDesenho* item, ItemRelatorio antes, ItemRelatorio depois);

    void undo() override;
    void redo() override;

private:
    ItemDesenho* item_;
    ItemRelatorio antes_, depois_;
};

} // namespace talvora
