#pragma once

#include <QString>
#include <future>
#include <thread>

namespace talvora::teste {

// A loopback peer that plays the first steps of a SQL Server login: it answers the client's pre-login
// without encryption, reads the LOGIN7 packet and hangs up. What the login carried is kept for the test.
// A silent one accepts the connection and never answers, like a server that hangs. Given an instance name,
// it also answers the client's instance lookup (SQL Server Browser, UDP 1434 on loopback) with its port.
class ServidorTdsFalso {
public:
    struct Login {
        bool recebido = false;
        quint32 versaoTds = 0;
        QString usuario;
        QString senha;
        QString banco;
        QString instanciaProcurada; // the instance name the client looked up, if any
    };

    explicit ServidorTdsFalso(bool silencioso = false, const QString& instancia = {});
    ~ServidorTdsFalso();
    quint16 porta() const { return porta_; }
    // Waits (a few seconds at most) for the login the client sent.
    Login login();

private:
    void atender(std::promise<quint16> porta, bool silencioso, QString instancia);

    quint16 porta_ = 0;
    Login login_;
    std::thread linha_;
};

} // namespace talvora::teste
