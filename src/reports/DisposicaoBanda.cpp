#include "reports/DisposicaoBanda.h"

#include <algorithm>
#include <numeric>

namespace talvora {
namespace {

constexpr double kFolga = 1e-6;

// Lines may be drawn towards the left or upwards: their extent, whatever the sign of their size.
struct Extensao {
    double esquerda, direita, topo, base;
};

Extensao extensao(const ItemRelatorio& i) {
    return {std::min(i.x, i.x + i.largura), std::max(i.x, i.x + i.largura), std::min(i.y, i.y + i.altura),
            std::max(i.y, i.y + i.altura)};
}

} // namespace

DisposicaoBanda DisposicaoBanda::dispor(const BandaRelatorio& banda, const QList<double>& alturaTexto) {
    const qsizetype n = banda.itens.size();
    DisposicaoBanda d;
    d.altura = banda.altura;
    d.deslocamento = QList<double>(n, 0.0);
    d.alturaItem = QList<double>(n);
    QList<Extensao> e(n);
    QList<bool> empurra(n, false);
    QList<qsizetype> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    for (qsizetype i = 0; i < n; ++i)
        e[i] = extensao(banda.itens[i]);
    // From the top down, so a text that moved has its place before the items under it are moved.
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) { return e[a].topo < e[b].topo; });
    for (qsizetype i : ordem) {
        for (qsizetype t : ordem) {
            if (e[t].topo >= e[i].topo)
                break;
            const bool abaixo = alturaTexto[t] >= 0 && e[i].topo >= e[t].base - kFolga &&
                                e[i].esquerda < e[t].direita && e[t].esquerda < e[i].direita;
            if (!abaixo)
                continue;
            empurra[t] = true;
            const double cresceu = std::max(0.0, alturaTexto[t] - banda.itens[t].altura);
            d.deslocamento[i] = std::max(d.deslocamento[i], d.deslocamento[t] + cresceu);
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        const ItemRelatorio& item = banda.itens[i];
        d.alturaItem[i] = alturaTexto[i] >= 0 ? std::max(item.altura, alturaTexto[i]) : item.altura;
        if (alturaTexto[i] >= 0)
            d.altura = std::max(d.altura, item.y + d.deslocamento[i] + d.alturaItem[i]);
        if (d.deslocamento[i] > 0) // it keeps its distance from the band's end
            d.altura = std::max(d.altura, std::max(e[i].base, banda.altura) + d.deslocamento[i]);
    }
    // A growing text that has nothing under it keeps its shading down to the band's end, as a row's other cells.
    for (qsizetype i = 0; i < n; ++i)
        if (alturaTexto[i] >= 0 && !empurra[i])
            d.alturaItem[i] = std::max(d.alturaItem[i], d.altura - banda.itens[i].y - d.deslocamento[i]);
    return d;
}

} // namespace talvora
