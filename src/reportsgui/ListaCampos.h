#pragma once

#include <QListWidget>

namespace talvora {

// The query's columns, dragged onto the designer's page as "campo:Nome"; each shows its friendly name from
// rb_field where that dictionary has one.
class ListaCampos : public QListWidget {
    Q_OBJECT
public:
    explicit ListaCampos(QWidget* pai = nullptr);
    // `apelidos`: field name → alias.
    void definir(const QStringList& campos, const QHash<QString, QString>& apelidos);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& itens) const override;
};

} // namespace talvora
