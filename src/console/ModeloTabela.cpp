#include "console/ModeloTabela.h"

namespace talvora {

void ModeloTabela::definir(QList<QStringList> linhas) {
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

QVariant ModeloTabela::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    if (papel == Qt::TextAlignmentRole)
        return int(alinhamento_);
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
        return {};
    return linhas_[indice.row()].value(indice.column());
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (papel != Qt::DisplayRole)
        return {};
    return orientacao == Qt::Horizontal ? QVariant(titulos_.value(secao)) : QVariant(secao + 1);
}

} // namespace talvora
