#pragma once

#include "http/OpcoesHttp.h"

#include <QThread>
#include <condition_variable>
#include <mutex>

namespace talvora {

// The reachability thread: an HTTP HEAD of the plain-HTTP form of the reachability address every interval.
// It only reports the result (queued to the receiver's thread through `resultado`); it never switches timers.
// Stopping wakes it at once instead of waiting out its sleep. Standard mutex and condition variable: Qt's
// condition variable releases and retakes the mutex inside the Qt library, out of ThreadSanitizer's sight.
class TInternetCheckThread : public QThread {
    Q_OBJECT
public:
    TInternetCheckThread(QString endereco, OpcoesHttp opcoes, int intervaloMs = 5000, QObject* parent = nullptr);
    ~TInternetCheckThread() override;

    // Tells the loop to end and waits for it.
    void parar();

Q_SIGNALS:
    void resultado(bool online);

protected:
    void run() override;

private:
    const QString endereco_;
    const OpcoesHttp opcoes_;
    const int intervaloMs_;
    std::mutex mutex_;
    std::condition_variable acordar_;
    bool parar_ = false;
};

} // namespace talvora
