/*
 * Keeps a running count, sum, minimum and maximum in one pass; valor() derives the requested
 * aggregate from these, the average being the sum over the count.
 */
#include "reports/Acumulador.h"

namespace talvora {

void Acumulador::somar(const QVariant& valor) {
    if (valor.isNull())
        return;
    bool ok = true;
    const double v = agregado_ == ItemRelatorio::Agregado::Contagem ? 0 : valor.toDouble(&ok);
    if (!ok) // text that is no number counts, but adds nothing
        return;
    // The first value counted seeds both the minimum and the maximum.
    minimo_ = quantos_ == 0 ? v : std::min(minimo_, v);
    maximo_ = quantos_ == 0 ? v : std::max(maximo_, v);
    soma_ += v;
    ++quantos_;
}

void Acumulador::zerar() {
    quantos_ = 0;
    soma_ = minimo_ = maximo_ = 0;
}

QVariant Acumulador::valor() const {
    using A = ItemRelatorio::Agregado;
    if (agregado_ == A::Contagem)
        return quantos_;
    if (quantos_ == 0)
        return {};
    switch (agregado_) {
    case A::Soma:
        return soma_;
    case A::Media:
        return soma_ / double(quantos_);
    case A::Minimo:
        return minimo_;
    case A::Maximo:
        return maximo_;
    case A::Contagem:
    case A::Nenhum:
        break;
    }
    return {};
}

} // namespace talvora
