#pragma once

#include "reports/ModeloRelatorio.h"

#include <QList>
#include <QString>

class QMimeData;

namespace talvora {

// Items copied from a designer's page, each with the name of its band, as they travel through the clipboard
// (in the template's own JSON, so a paste into another report reads them with the template's checks).
struct ItemCopiado {
    QString banda;
    ItemRelatorio item;
};

QMimeData* mimeItensCopiados(const QList<ItemCopiado>& itens);
// Empty when the clipboard holds no items of ours; throws Erro "formato não suportado: …" for damaged ones.
QList<ItemCopiado> itensCopiados(const QMimeData* dados);

} // namespace talvora
