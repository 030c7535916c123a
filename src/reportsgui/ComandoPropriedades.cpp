/*
 * Undo gives each listed item its before settings through definirItem and redo its after settings,
 * in list order. The command's text is always "Propriedades", whatever changed.
 */
#include "reportsgui/ComandoPropriedades.h"

#include "reportsgui/ItemDesenho.h"

namespace talvora {

ComandoPropriedades::ComandoPropriedades(QList<Mudanca> mudancas)
    : QUndoCommand(QStringLiteral("Propriedades")), mudancas_(std::move(mudancas)) {}

void ComandoPropriedades::undo() {
    for (const Mudanca& m : mudancas_)
        m.item->definirItem(m.antes);
}

void ComandoPropriedades::redo() {
    for (const Mudanca& m : mudancas_)
        m.item->definirItem(m.depois);
}

} // namespace talvora
