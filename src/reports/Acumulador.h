#pragma once

#include "reports/ModeloRelatorio.h"

#include <QVariant>

namespace talvora {

// The running value of one computed field: sum, count, average, minimum or maximum of the values it is given.
class Acumulador {
public:
    explicit Acumulador(ItemRelatorio::Agregado agregado) : agregado_(agregado) {}

    // A null value is left out, as SQL's aggregates leave it out; Contagem without a field counts every call.
    void somar(const QVariant& valor);
    void zerar();
    // Null while nothing was added (except Contagem, which is then 0).
    QVariant valor() const;

private:
    ItemRelatorio::Agregado agregado_;
    qint64 quantos_ = 0;
    double soma_ = 0, minimo_ = 0, maximo_ = 0;
};

} // namespace talvora
