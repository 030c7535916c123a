#pragma once

#include "reports/ModeloRelatorio.h"

#include <QList>
#include <QUndoCommand>

namespace talvora {

class ItemDesenho;

// A change of the settings (text, field, format, font, colours, total, …) of one or more items of the designer's
// page, undone and redone as a whole.
class ComandoPropriedades : public QUndoCommand {
public:
    struct Mudanca {
        ItemDesenho* item;
        ItemRelatorio antes, depois;
    };
    explicit ComandoPropriedades(QList<Mudanca> mudancas);

    void undo() override;
    void redo() override;

private:
    QList<Mudanca> mudancas_;
};

} // namespace talvora
