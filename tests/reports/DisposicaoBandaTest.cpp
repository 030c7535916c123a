#include "reports/DisposicaoBanda.h"
#include "reports/Bandas.h"

#include <gtest/gtest.h>

using namespace talvora;
using teste::forma;
using T = ItemRelatorio::Tipo;

namespace {

// Where each item of a 12 mm band stands when a wrapping text at the top (0, 0, 40 × 5 mm) needs 20 mm.
TEST(DisposicaoBanda, WhatLiesUnderAGrowingTextMovesWithItAndWhatLiesBesideItStays) {
    const struct {
        const char* caso;
        ItemRelatorio item;
        double alturaTexto; // the item's own text, when it wraps too; below 0 otherwise
        double deslocamento, altura;
    } casos[] = {
        {"under it", forma(T::Texto, 0, 6, 40, 5), -1, 15, 27},
        {"under part of it", forma(T::Caixa, 30, 6, 40, 5), -1, 15, 27},
        {"a rule drawn leftwards under it", forma(T::Linha, 60, 11.5, -60, 0), -1, 15, 27},
        {"beside it, lower down", forma(T::Texto, 40, 6, 40, 5), -1, 0, 20},
        {"beside it, at its top", forma(T::Texto, 50, 0, 40, 5), -1, 0, 20},
        {"overlapping its bottom", forma(T::Texto, 0, 4, 40, 5), -1, 0, 20},
        // A growing text under a growing text moves by the first's growth and pushes the band by both.
        {"a growing text under it", forma(T::Texto, 0, 6, 40, 5), 9, 15, 30},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BandaRelatorio banda{12, {forma(T::Texto, 0, 0, 40, 5), c.item}};
        const DisposicaoBanda d = DisposicaoBanda::dispor(banda, {20, c.alturaTexto});
        EXPECT_DOUBLE_EQ(d.deslocamento[0], 0);
        EXPECT_DOUBLE_EQ(d.deslocamento[1], c.deslocamento);
        EXPECT_DOUBLE_EQ(d.altura, c.altura);
    }
}

TEST(DisposicaoBanda, AGrowingTextsShadingReachesTheBandsEndUnlessSomethingIsUnderIt) {
    const ItemRelatorio alto = forma(T::Texto, 60, 0, 40, 5); // grows to 20 mm, the band with it
    BandaRelatorio banda{12, {forma(T::Texto, 0, 0, 40, 5), alto}};
    DisposicaoBanda d = DisposicaoBanda::dispor(banda, {8, 20});
    EXPECT_DOUBLE_EQ(d.altura, 20);
    EXPECT_DOUBLE_EQ(d.alturaItem[0], 20); // as tall as the row, like its neighbour
    banda.itens << forma(T::Linha, 0, 11.5, 40, 0);
    d = DisposicaoBanda::dispor(banda, {8, 20, -1});
    EXPECT_DOUBLE_EQ(d.alturaItem[0], 8); // its own lines only: the rule under it moved by 3 mm
    EXPECT_DOUBLE_EQ(d.deslocamento[2], 3);
}

} // namespace
