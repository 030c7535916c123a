/*
 * Holds rows of text for a table view and serves them by role. A paged set fills lazily: after a
 * reset the view calls canFetchMore and fetchMore as it scrolls, and each fetch hands the last
 * held row to the reader to get the next batch. An empty first page, or a reader that returns
 * nothing, drops the reader, and fetching stops.
 */
#include "console/ModeloTabela.h"

namespace talvora {

void ModeloTabela::definir(QList<QStringList> linhas) {
    definirPaginado(std::move(linhas), {});
}

void ModeloTabela::definirPaginado(QList<QStringList> primeiras, LeitorMais mais) {
    beginResetModel();
    linhas_ = std::move(primeiras);
    // An empty first page drops the reader, because fetchMore reads linhas_.last() and needs at
    // least one row held.
    mais_ = linhas_.isEmpty() ? LeitorMais() : std::move(mais);
    endResetModel();
}

bool ModeloTabela::canFetchMore(const QModelIndex& pai) const {
    return !pai.isValid() && mais_;
}

void ModeloTabela::fetchMore(const QModelIndex& pai) {
    if (!canFetchMore(pai))
        return;
    // The reader continues from the last row held, so a reader keyed on one of its columns picks
    // up right after it.
    QList<QStringList> novas = mais_(linhas_.last());
    if (novas.isEmpty()) {
        mais_ = {};
        return;
    }
    // With 50 rows held and 20 new ones, rows 50 to 69 are announced before they are appended.
    beginInsertRows({}, int(linhas_.size()), int(linhas_.size() + novas.size() - 1));
    linhas_.append(std::move(novas));
    endInsertRows();
}

QVariant ModeloTabela::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    // One alignment serves every cell, whatever its row or column.
    if (papel == Qt::TextAlignmentRole)
        return int(alinhamento_);
    // value() gives an empty string for a column past the row's own fields, so a short row shows
    // blank cells.
    const QString texto = linhas_[indice.row()].value(indice.column());
    // As rich text the tip wraps, so a long message or failure reads whole; its own line breaks are kept.
    if (papel == Qt::ToolTipRole)
        return texto.isEmpty()
                   ? QVariant()
                   : QVariant(QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(texto.toHtmlEscaped()));
    return papel == Qt::DisplayRole ? QVariant(texto) : QVariant();
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (papel != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 in the vertical header.
    return orientacao == Qt::Horizontal ? QVariant(titulos_.value(secao)) : QVariant(secao + 1);
}

} // namespace talvora
