#include "comum/FormatoPtBr.h"

#include <gtest/gtest.h>
#include <limits>

using namespace talvora;

namespace {

TEST(FormatoPtBr, CurrencyGroupsThousandsAndRoundsCentsHalfAwayFromZero) {
    struct Caso {
        double valor;
        const char* esperado;
    } casos[] = {
        {1234.56, "R$ 1.234,56"},
        {0, "R$ 0,00"},
        {0.5, "R$ 0,50"},
        {1234567.8, "R$ 1.234.567,80"},
        {999.999, "R$ 1.000,00"},
        {100, "R$ 100,00"},
        // Stored in binary as 1.00499999..., written by the ERP as 1.005.
        {1.005, "R$ 1,01"},
        {2.675, "R$ 2,68"},
        {0.004, "R$ 0,00"},
        {-1.5, "-R$ 1,50"},
        {-0.001, "R$ 0,00"},
        {-1234.565, "-R$ 1.234,57"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(moedaPtBr(c.valor), QString::fromUtf8(c.esperado)) << c.valor;
}

TEST(FormatoPtBr, DateAndTimeTwoDigitsEachFourDigitYear24HourClock) {
    EXPECT_EQ(dataHoraPtBr(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9, 999))), QStringLiteral("05/03/2026 07:08:09"));
    EXPECT_EQ(dataHoraPtBr(QDateTime(QDate(2026, 12, 31), QTime(23, 0, 0))), QStringLiteral("31/12/2026 23:00:00"));
    EXPECT_EQ(dataHoraPtBr(QDateTime()), QString());
}

TEST(FormatoPtBr, ReadsDatesDayFirst) {
    struct Caso {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"05/03/2026 07:08:09.250", QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9, 250))},
        {"05/03/2026 07:08:09", QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))},
        {" 5/3/2026 7:08 ", QDateTime(QDate(2026, 3, 5), QTime(7, 8))},
        {"05/03/2026", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"13/12/2026 00:00:00", QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lerDataHoraDiaPrimeiro(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
    // Month first or ISO would put the month in the day's place: refused rather than misread.
    for (const auto texto : {"12/13/2026", "2026-12-14 12:00:00", "31/02/2026", "ontem", ""})
        EXPECT_FALSE(lerDataHoraDiaPrimeiro(QString::fromUtf8(texto)).isValid()) << texto;
}

} // namespace
