/*
 * Checks that formatarPrecoPtBr writes a dot between thousands and a comma before the decimals,
 * which number at least two and at most four (12.34565 rounds up to "12,3457"). It leaves no zero
 * before the comma when the whole part is zero, keeps the minus sign, and carries rounding over,
 * so 19.999999 becomes "20,00".
 */
#include "erp/FormatoPreco.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(FormatoPreco, WritesThePatternWithBrazilianSeparators) {
    struct Caso {
        double valor;
        const char* esperado;
    } casos[] = {
        {1234.5, "1.234,50"},
        {10, "10,00"},
        {999, "999,00"},
        {1000, "1.000,00"},
        {0.5, ",50"},
        {0, ",00"},
        {12.34567, "12,3457"},
        {12.34565, "12,3457"},
        {1234567.891, "1.234.567,891"},
        {1000000000, "1.000.000.000,00"},
        {-1234.5, "-1.234,50"},
        {19.999999, "20,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formatarPrecoPtBr(c.valor), QString::fromUtf8(c.esperado)) << c.valor;
}

} // namespace
