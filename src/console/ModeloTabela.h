#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace talvora {

// A read-only grid of text rows under fixed titles, replaced whole when its query is read again.
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloTabela(QStringList titulos, QObject* parent = nullptr)
        : QAbstractTableModel(parent), titulos_(std::move(titulos)) {}

    void definir(QList<QStringList> linhas);
    const QStringList& linha(int i) const { return linhas_[i]; }
    void setAlinhamento(Qt::Alignment a) { alinhamento_ = a; }

    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(titulos_.size()); }
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    QStringList titulos_;
    QList<QStringList> linhas_;
    Qt::Alignment alinhamento_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace talvora
