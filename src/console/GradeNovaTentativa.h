#pragma once

#include "queue/TentativasEnvio.h"

#include <QGroupBox>

class QTableView;

namespace talvora {

class ModeloTabela;

// The rows that the gateway could not take in passing and that wait for their next attempt, with its time:
// they are neither due nor failed, so no other grid shows them.
class GradeNovaTentativa : public QGroupBox {
    Q_OBJECT
public:
    // `tentativasMaximas`: the attempts a row gets in all (the first and one per configured wait).
    GradeNovaTentativa(int tentativasMaximas, QWidget* parent = nullptr);

    QTableView* grade() const { return grade_; }
    // `total` is how many rows wait (the list may hold fewer).
    void mostrar(const QList<TentativasEnvio::Aguardando>& linhas, qint64 total);

private:
    int tentativasMaximas_;
    ModeloTabela* modelo_;
    QTableView* grade_;
};

} // namespace talvora
