#include "db/DataHora.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The stored form is read by a fast path of its own; every form must read as Qt's parser reads it, and what is no
// date must stay invalid.
TEST(DataHora, EveryUsualFormReadsAsItsTimeAndNonsenseStaysInvalid) {
    const QDateTime comMs(QDate(2026, 12, 14), QTime(9, 5, 7, 42));
    const QDateTime semMs(QDate(2026, 12, 14), QTime(9, 5, 7));
    const struct {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2026-12-14 09:05:07.042", comMs},
        {"2026-12-14T09:05:07.042", comMs},
        {"  2026-12-14 09:05:07.042 ", comMs},
        {"2026-12-14 09:05:07", semMs},
        {"2026-12-14T09:05:07", semMs},
        {"2026-12-14 09:05", QDateTime(QDate(2026, 12, 14), QTime(9, 5))},
        {"2026-12-14", QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"2026-12-14T12:05:07Z", QDateTime(QDate(2026, 12, 14), QTime(12, 5, 7), Qt::UTC).toLocalTime()},
        {"2024-02-29 23:59:59.999", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        // ISO 8601's end of day and a shorter fraction, which the stored form never has.
        {"2026-12-14 24:00:00", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"2026-12-14 09:05:07.04", QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 40))},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lerDataHora(QString::fromLatin1(c.texto)), c.esperado) << c.texto;
    for (const auto texto : {"2026-02-30 10:00:00", "2026-12-14 25:00:00", "20a6-12-14 09:05:07",
                             "2026-12-14 09:05:07.0x2", "-026-12-14 09:05:07", "ontem", "2026-12-14 09:5:07"})
        EXPECT_FALSE(lerDataHora(QString::fromLatin1(texto)).isValid()) << texto;
    EXPECT_FALSE(lerDataHora(QVariant()).isValid());
    EXPECT_EQ(lerDataHora(QVariant(comMs)), comMs);
}

} // namespace
