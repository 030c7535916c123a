#pragma once

#include "comum/Erro.h"

#include <QString>
#include <functional>
#include <httplib.h>
#include <thread>

namespace talvora {

// An Evolution API text-send route on 127.0.0.1 whose answers come from a handler, for the benchmarks.
class GatewayLoopback {
public:
    using Tratador = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit GatewayLoopback(Tratador tratador) : tratador_(std::move(tratador)) {
        servidor_.Post(R"(/message/sendText/([^/]+))",
                       [this](const httplib::Request& req, httplib::Response& r) { tratador_(req, r); });
        porta_ = servidor_.bind_to_any_port("127.0.0.1");
        if (porta_ <= 0)
            throw Erro(QStringLiteral("Cannot listen on 127.0.0.1"));
        // The socket already listens: a request sent before the thread accepts waits in the backlog.
        thread_ = std::thread([this] { servidor_.listen_after_bind(); });
    }
    ~GatewayLoopback() {
        servidor_.stop();
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }

private:
    Tratador tratador_;
    httplib::Server servidor_;
    int porta_ = 0;
    std::thread thread_;
};

} // namespace talvora
