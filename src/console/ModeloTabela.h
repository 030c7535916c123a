#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

namespace talvora {

// A read-only grid of text rows under fixed titles, replaced whole when its query is read again.
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloTabela(QStringList titulos, QObject* parent = nullptr)
        : QAbstractTableModel(parent), titulos_(std::move(titulos)) {}

    // Reads the rows after the last one held; none when there are no more.
    using LeitorMais = std::function<QList<QStringList>(const QStringList& ultima)>;

    void definir(QList<QStringList> linhas);
    // The first rows of a longer list: the grid asks `mais` for the rest as it is scrolled.
    void definirPaginado(QList<QStringList> primeiras, LeitorMais mais);
    const QStringList& linha(int i) const { return linhas_[i]; }
    const QStringList& titulos() const { return titulos_; }
    void setAlinhamento(Qt::Alignment a) { alinhamento_ = a; }

    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(titulos_.size()); }
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

private:
    QStringList titulos_;
    QList<QStringList> linhas_;
    LeitorMais mais_;
    Qt::Alignment alinhamento_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace talvora
