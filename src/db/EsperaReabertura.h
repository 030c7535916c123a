#pragma once

#include <QDateTime>

namespace talvora {

// When to try again to reopen a lost connection: at once, then 1 s after a failed attempt, the wait doubling
// after each further failure up to 60 s. Driven by the callers' clock, never by sleeping, so a timer tick
// that finds the connection lost returns at once.
class EsperaReabertura {
public:
    bool podeTentar(const QDateTime& agora) const;
    void falhou(const QDateTime& agora);
    void conseguiu();
    qint64 esperaMs() const { return esperaMs_; }

    static constexpr qint64 kPrimeiraEsperaMs = 1000;
    static constexpr qint64 kMaiorEsperaMs = 60000;

private:
    qint64 esperaMs_ = 0;
    QDateTime proximaTentativa_;
};

} // namespace talvora
