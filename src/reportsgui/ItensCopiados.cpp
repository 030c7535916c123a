/*
 * Carries copied items through the clipboard. mimeItensCopiados puts every item into the detail
 * band of an otherwise default template and stores that template's JSON beside a parallel array of
 * band names. itensCopiados reads both back and pairs the i-th band name with the i-th item, so
 * both lists must keep the same order and length.
 */
#include "reportsgui/ItensCopiados.h"

#include "comum/Erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace talvora {
namespace {

// Only data under this MIME type is read back; anything else on the clipboard yields an empty
// list.
const QString kTipoMime = QStringLiteral("application/x-voduda-talvora-itens");

} // namespace

QMimeData* mimeItensCopiados(const QList<ItemCopiado>& itens) {
    ModeloRelatorio m;
    QJsonArray bandas;
    for (const ItemCopiado& c : itens) {
        // Item and band name are appended in the same iteration, so index i in the item list and
        // in the band array always refer to the same copied item.
        m.detalhe.itens << c.item;
        bandas.append(c.banda);
    }
    const QJsonObject raiz{{QStringLiteral("bandas"), bandas},
                           {QStringLiteral("modelo"), QJsonDocument::fromJson(m.paraJson()).object()}};
    auto* dados = new QMimeData;
    dados->setData(kTipoMime, QJsonDocument(raiz).toJson(QJsonDocument::Compact));
    return dados;
}

QList<ItemCopiado> itensCopiados(const QMimeData* dados) {
    if (!dados || !dados->hasFormat(kTipoMime))
        return {};
    const QJsonObject raiz = QJsonDocument::fromJson(dados->data(kTipoMime)).object();
    const QJsonArray bandas = raiz.value(QStringLiteral("bandas")).toArray();
    const ModeloRelatorio m =
        ModeloRelatorio::deJson(QJsonDocument(raiz.value(QStringLiteral("modelo")).toObject()).toJson());
    // The pairing is by index, so a count mismatch cannot be matched up and the whole paste is
    // refused.
    if (bandas.size() != m.detalhe.itens.size())
        throw Erro(QStringLiteral("formato não suportado: itens copiados sem as suas bandas"));
    QList<ItemCopiado> itens;
    for (int i = 0; i < bandas.size(); ++i)
        itens << ItemCopiado{bandas[i].toString(), m.detalhe.itens[i]};
    return itens;
}

} // namespace talvora
