#include "db/EsperaReabertura.h"

#include <algorithm>

namespace talvora {

bool EsperaReabertura::podeTentar(const QDateTime& agora) const {
    // A clock set back since the failure must not postpone the next attempt by more than one wait.
    return !proximaTentativa_.isValid() || agora >= proximaTentativa_ || agora < proximaTentativa_.addMSecs(-esperaMs_);
}

void EsperaReabertura::falhou(const QDateTime& agora) {
    esperaMs_ = esperaMs_ == 0 ? kPrimeiraEsperaMs : std::min(esperaMs_ * 2, kMaiorEsperaMs);
    proximaTentativa_ = agora.addMSecs(esperaMs_);
}

void EsperaReabertura::conseguiu() {
    esperaMs_ = 0;
    proximaTentativa_ = {};
}

} // namespace talvora
