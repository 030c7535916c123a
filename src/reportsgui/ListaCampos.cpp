/*
 * Offers the query's columns for dragging only. definir fills the list with display text, which
 * may include an alias, and keeps the raw column name in Qt::UserRole. mimeData puts "campo:" plus
 * that raw name into the drag as plain text.
 */
#include "reportsgui/ListaCampos.h"

#include <QMimeData>

namespace talvora {

ListaCampos::ListaCampos(QWidget* pai) : QListWidget(pai) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void ListaCampos::definir(const QStringList& campos, const QHash<QString, QString>& apelidos) {
    clear();
    for (const QString& c : campos) {
        // Aliases are looked up by the lower-cased name, so their keys must be lower case; "Total"
        // with the alias "Valor total" shows "Valor total (Total)".
        const QString apelido = apelidos.value(c.toLower());
        auto* item = new QListWidgetItem(apelido.isEmpty() ? c : QStringLiteral("%1 (%2)").arg(apelido, c), this);
        item->setData(Qt::UserRole, c);
    }
}

QMimeData* ListaCampos::mimeData(const QList<QListWidgetItem*>& itens) const {
    auto* dados = new QMimeData;
    // Only the first dragged item is carried; an empty drag has no text.
    if (!itens.isEmpty())
        dados->setText(QStringLiteral("campo:") + itens.first()->data(Qt::UserRole).toString());
    return dados;
}

} // namespace talvora
