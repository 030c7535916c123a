#pragma once

#include "comum/PedidoParada.h"

#include <QObject>

class QSocketNotifier;

namespace talvora {

// Turns a request to end the process (SIGINT/SIGTERM/SIGHUP; Ctrl+C or console close on Windows) into a Qt signal
// on the main thread, so the service ends cleanly: timers stop, threads are waited for. The request is also made
// on `parada` at once, from the handler itself: the main thread may be inside a blocking request that must
// learn of it without the event loop.
class SinaisEncerramento : public QObject {
    Q_OBJECT
public:
    explicit SinaisEncerramento(PedidoParada* parada = nullptr, QObject* parent = nullptr);
    ~SinaisEncerramento() override;

    // Makes the same request from any thread: the Windows service manager's stop reaches the service this way.
    static void solicitarEncerramento(int motivo);

Q_SIGNALS:
    void encerrar(int sinal);

private:
    QSocketNotifier* notificador_ = nullptr;
};

} // namespace talvora
