#pragma once

#include "support/SoqueteTeste.h"

#include <QByteArray>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace talvora::teste {

// A request exactly as it arrived on the socket.
struct RequisicaoRecebida {
    QByteArray metodo;
    QByteArray alvo;                                           // path and query, as sent
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos; // in arrival order, names as sent
    QByteArray corpo;                                          // raw body bytes
    QByteArray bruto;                                          // head and body as received

    // First header of that name (case-insensitive); empty when absent.
    QByteArray cabecalho(const QByteArray& nome) const;
    bool temCabecalho(const QByteArray& nome) const;
};

// What the fake peer does with a request.
struct RespostaFalsa {
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/json";
    QByteArray textoStatus; // empty: a standard reason phrase
    int atrasoMs = 0;       // wait before answering (time-out tests); cut short when the server is destroyed
    bool derrubar = false;  // close the connection without answering
    int gotejarMs = 0;      // send the body one byte at a time, this long apart (a slow but live line)
    // Instead of `corpo`: > 0, a body of that many bytes announced with Content-Length; < 0, a chunked body
    // without end. Made while it is sent (never held whole), until it is complete or the client hangs up.
    qint64 corpoGerado = 0;

    static RespostaFalsa gerada(qint64 tamanho) {
        RespostaFalsa r;
        r.corpoGerado = tamanho;
        return r;
    }
};

// An HTTP/1.1 peer on 127.0.0.1 with an ephemeral port, over a plain socket so tests see every byte the
// client sends. Each connection carries one request. Answers come from a handler, or a queue of scripted
// answers, or 200 "{}" by default.
class ServidorFalso {
public:
    using Tratador = std::function<RespostaFalsa(const RequisicaoRecebida&)>;
    ServidorFalso();
    ~ServidorFalso();

    int porta() const { return porta_; }
    QByteArray url(const QByteArray& caminho = "") const;

    void responder(Tratador t);
    void enfileirar(RespostaFalsa r); // answers in order, then falls back to the handler/default
    // Runs on the server's thread once a request's head has arrived, before its body is read: the client is
    // then in the middle of sending a body larger than the socket buffers.
    void aoReceberCabeca(std::function<void()> f);
    // Reads request bodies in pieces of at most 64 KiB, this long apart, with a small receive buffer: an upload
    // over a slow line.
    void lerCorpoDevagar(int pausaMs);

    QList<RequisicaoRecebida> recebidas() const;
    RequisicaoRecebida ultima() const;
    // Waits (bounded) until at least n requests arrived.
    bool aguardar(int n, int timeoutMs = 5000) const;

private:
    void laco();
    void atender(soquete::Soquete s);

    soquete::Soquete escuta_ = soquete::kNenhum;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cond_;
    Tratador tratador_;
    std::function<void()> aoReceberCabeca_;
    int pausaLeituraMs_ = 0;
    std::vector<RespostaFalsa> fila_;
    QList<RequisicaoRecebida> recebidas_;
};

} // namespace talvora::teste
