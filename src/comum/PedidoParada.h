#pragma once

#include <QtGlobal>
#include <atomic>

namespace talvora {

// A request to stop the process, which a signal handler may make: work in flight (a request to a gateway, a
// sent mark that waits for the disk) goes on for a grace period after it and then gives up, so a stop is
// honoured in bounded time without cutting short what finishes soon.
class PedidoParada {
public:
    explicit PedidoParada(int carenciaSegundos = 30) : carenciaMs_(qint64(carenciaSegundos) * 1000) {}

    // Safe inside a signal handler: one atomic store of the monotonic time; later requests keep the first time.
    void solicitar() noexcept;
    bool solicitado() const noexcept { return desdeMs_.load() >= 0; }
    // The grace has passed since the request (false while none was made).
    bool carenciaEsgotada() const noexcept;
    qint64 carenciaMs() const noexcept { return carenciaMs_; }

private:
    static qint64 agoraMs() noexcept;

    const qint64 carenciaMs_;
    std::atomic<qint64> desdeMs_{-1};
    static_assert(std::atomic<qint64>::is_always_lock_free, "set from a signal handler");
};

} // namespace talvora
