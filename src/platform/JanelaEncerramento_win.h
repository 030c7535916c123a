#pragma once

#include <thread>

namespace talvora {

// A hidden top-level window, on a thread of its own, that takes WM_CLOSE as a request to end the service: it is
// what QProcess::terminate() and `taskkill /PID n` (without /F) post to a process's windows, the Windows form of
// SIGTERM. Its own thread answers even while the main thread is inside a blocking request.
class JanelaEncerramento {
public:
    JanelaEncerramento();
    ~JanelaEncerramento();
    JanelaEncerramento(const JanelaEncerramento&) = delete;
    JanelaEncerramento& operator=(const JanelaEncerramento&) = delete;

private:
    std::thread thread_;
    unsigned long threadId_ = 0;
};

} // namespace talvora
