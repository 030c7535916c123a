#include "comum/PedidoParada.h"

#include <chrono>

namespace talvora {

qint64 PedidoParada::agoraMs() noexcept {
    // The monotonic clock (clock_gettime on POSIX, safe in a signal handler): a clock set back or forward
    // while stopping changes nothing.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PedidoParada::solicitar() noexcept {
    qint64 nenhum = -1;
    desdeMs_.compare_exchange_strong(nenhum, agoraMs());
}

bool PedidoParada::carenciaEsgotada() const noexcept {
    const qint64 desde = desdeMs_.load();
    return desde >= 0 && agoraMs() - desde >= carenciaMs_;
}

} // namespace talvora
