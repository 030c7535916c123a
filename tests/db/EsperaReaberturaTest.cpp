/*
 * Checks the reopening wait: each failure doubles the wait from one second up to a one-minute cap,
 * a success starts it over at one second, and a clock that moves backwards never lengthens it.
 */
#include "db/EsperaReabertura.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(EsperaReabertura, WaitsDoubleFromOneSecondUpToAMinute) {
    EsperaReabertura espera;
    QDateTime agora(QDate(2026, 12, 14), QTime(12, 0));
    EXPECT_TRUE(espera.podeTentar(agora));
    // After 32000 the next doubling would be 64000, so the cap holds both later steps at 60000.
    for (const qint64 esperado : {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}) {
        espera.falhou(agora);
        // One millisecond short of the wait is still refused, and exactly the wait is allowed.
        EXPECT_FALSE(espera.podeTentar(agora.addMSecs(esperado - 1))) << esperado;
        agora = agora.addMSecs(esperado);
        EXPECT_TRUE(espera.podeTentar(agora)) << esperado;
    }
    // A success resets the doubling, so the next failure waits 1000 again.
    espera.conseguiu();
    EXPECT_TRUE(espera.podeTentar(agora));
    espera.falhou(agora);
    EXPECT_FALSE(espera.podeTentar(agora.addMSecs(999)));
    EXPECT_TRUE(espera.podeTentar(agora.addMSecs(1000)));
}

TEST(EsperaReabertura, AClockSetBackDoesNotPostponeTheNextAttempt) {
    EsperaReabertura espera;
    const QDateTime agora(QDate(2026, 12, 14), QTime(12, 0));
    espera.falhou(agora);
    espera.falhou(agora); // waits 2 s from now
    EXPECT_FALSE(espera.podeTentar(agora.addMSecs(1999)));
    // Set back an hour after the failure: the wait would otherwise last an hour and two seconds.
    EXPECT_TRUE(espera.podeTentar(agora.addSecs(-3600)));
}

} // namespace
