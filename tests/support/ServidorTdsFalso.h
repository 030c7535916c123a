#pragma once

#include "PedidoTds.h"
#include "db/ConfigConexao.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class QTcpSocket;

namespace talvora::teste {

// A loopback peer that plays a SQL Server for the real ODBC driver. It answers the client's pre-login
// without encryption and reads the LOGIN7 packet; what the login carried is kept for the test. Then, by its
// mode, it hangs up, or it accepts the login and records every request, answering each with an empty
// success unless a scripted answer matches. A silent one accepts the connection and never answers, like a
// server that hangs. Given an instance name, it also answers the client's instance lookup (SQL Server
// Browser, UDP 1434 on loopback) with its port.
class ServidorTdsFalso {
public:
    enum class Modo { DesligaNoLogin, Silencioso, Atende };

    struct Login {
        bool recebido = false;
        quint32 versaoTds = 0;
        QString usuario;
        QString senha;
        QString banco;
        QString instanciaProcurada; // the instance name the client looked up, if any
    };

    // A request whose text holds `trecho` is answered with one row of one integer column: `valor`, or
    // NULL when `valor` is not valid.
    struct Resposta {
        QString trecho;
        QVariant valor;
    };

    explicit ServidorTdsFalso(Modo modo = Modo::DesligaNoLogin, const QString& instancia = {},
                              QList<Resposta> respostas = {});
    ~ServidorTdsFalso();
    quint16 porta() const { return porta_; }
    // A SQL Server connection through FreeTDS to this peer, with a user and a short login time-out.
    ConfigConexao config() const;
    // Waits (a few seconds at most) for the first login the client sent.
    Login login();
    // What the clients sent after their logins, over every connection, in order (Atende mode).
    QList<PedidoTds> pedidos() const;
    // How many logins were accepted (Atende mode): one per connection opened.
    int logins() const;

private:
    void atender(std::promise<quint16> porta, Modo modo, QString instancia);
    // Reads one login; false when the client did not send one.
    bool lerLogin(QTcpSocket& s);
    void atenderPedidos(QTcpSocket& s);
    QByteArray resposta(const PedidoTds& pedido) const;

    quint16 porta_ = 0;
    QList<Resposta> respostas_;
    std::atomic<bool> parar_{false};
    mutable std::mutex trava_;
    std::condition_variable logou_;
    bool terminou_ = false;
    Login login_;
    int logins_ = 0;
    QList<PedidoTds> pedidos_;
    std::thread linha_;
};

} // namespace talvora::teste
