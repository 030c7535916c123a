#pragma once

#include <QTimer>

namespace talvora {

// "Switch the timer on": start it only when it is off. QTimer::start() on a running timer restarts its
// countdown, so a frequent caller (the internet watch every 5 s) would keep a slower timer from ever firing.
inline void ligar(QTimer& timer) {
    if (!timer.isActive())
        timer.start();
}

} // namespace talvora
