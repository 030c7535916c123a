#pragma once

#include <QList>
#include <QRectF>
#include <QUndoCommand>

namespace talvora {

class ItemDesenho;

// One move, resize or alignment of items on the designer's page, undone and redone as a whole.
class ComandoGeometria : public QUndoCommand {
public:
    struct Mudanca {
        ItemDesenho* item;
        QRectF antes, depois;
    };
    ComandoGeometria(const QString& texto, QList<Mudanca> mudancas);

    void undo() override;
    void redo() override;

private:
    QList<Mudanca> mudancas_;
};

} // namespace talvora
