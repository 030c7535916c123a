/*
 * Undo gives each listed item its before rectangle and redo its after rectangle, in list order.
 * QUndoStack::push calls redo, so pushing the command applies the change.
 */
#include "reportsgui/ComandoGeometria.h"

#include "reportsgui/ItemDesenho.h"

namespace talvora {

ComandoGeometria::ComandoGeometria(const QString& texto, QList<Mudanca> mudancas)
    : QUndoCommand(texto), mudancas_(std::move(mudancas)) {}

void ComandoGeometria::undo() {
    for (const Mudanca& m : mudancas_)
        m.item->definirGeometria(m.antes);
}

void ComandoGeometria::redo() {
    for (const Mudanca& m : mudancas_)
        m.item->definirGeometria(m.depois);
}

} // namespace talvora
