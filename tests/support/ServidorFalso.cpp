/*
 * A fake HTTP/1.1 server on the loopback interface: one background thread accepts connections one
 * at a time. For each one it reads the request head up to the blank line and then the body by
 * Content-Length, records the request, and answers with the first queued response, else the
 * handler's, else a body of "{}". Every answer closes the connection. State shared with the test
 * thread sits under mutex_, and cond_ wakes both aguardar on new requests and delayed answers on
 * shutdown.
 */
#include "support/ServidorFalso.h"

#include <chrono>

namespace talvora::teste {
namespace {

using soquete::Espera;
using soquete::Soquete;

// Any status not listed gets the reason phrase "Status".
QByteArray frase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// `pausaMs` between reads of at most 64 KiB: a slow line.
bool lerAte(Soquete s, QByteArray& buf, const std::function<bool()>& pronto, int pausaMs = 0) {
    char tmp[65536];
    while (!pronto()) {
        // Waits up to 10 s for data; a timeout or a failure ends the read with false.
        if (soquete::esperar(s, false, 10000) != Espera::Pronto)
            return false;
        const qint64 n = soquete::receber(s, tmp, sizeof tmp);
        // Zero means the client closed the connection; negative means an error.
        if (n <= 0)
            return false;
        buf.append(tmp, n);
        if (pausaMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
    }
    return true;
}

// Sends all of `dados` unless the client hung up or the server is stopping; false then.
bool enviarTudo(Soquete s, QByteArrayView dados, const std::atomic<bool>& parar) {
    while (!dados.isEmpty() && !parar) {
        // Waits only 100 ms at a time, so a stop request is noticed even while the client is not
        // reading.
        const Espera e = soquete::esperar(s, true, 100);
        if (e == Espera::Falha)
            return false;
        if (e == Espera::Tempo)
            continue;
        const qint64 n = soquete::enviar(s, dados.data(), dados.size());
        if (n < 0)
            return false;
        // A partial send keeps the unsent tail for the next round.
        if (n > 0)
            dados = dados.sliced(n);
    }
    return dados.isEmpty();
}

void enviarCorpoGerado(Soquete s, qint64 tamanho, const std::atomic<bool>& parar) {
    const QByteArray bloco(64 * 1024, 'a');
    // The chunk-size line is in hex: 64 KiB = 65536 = "10000".
    const QByteArray pedaco = QByteArray::number(bloco.size(), 16) + "\r\n" + bloco + "\r\n";
    // With a negative size, chunks are sent without end until a send fails or the server stops.
    // Otherwise raw blocks are sent until the size is reached, the last one shortened: 100000
    // bytes go out as 65536 + 34464.
    for (qint64 enviados = 0; tamanho < 0 || enviados < tamanho; enviados += bloco.size()) {
        const QByteArrayView dados =
            tamanho < 0 ? QByteArrayView(pedaco)
                        : QByteArrayView(bloco).first(qsizetype(qMin<qint64>(bloco.size(), tamanho - enviados)));
        if (!enviarTudo(s, dados, parar))
            return;
    }
}

} // namespace

QByteArray RequisicaoRecebida::cabecalho(const QByteArray& nome) const {
    // Names are matched ignoring case. With duplicate headers the first one wins; with none, the
    // result is empty.
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool RequisicaoRecebida::temCabecalho(const QByteArray& nome) const {
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ServidorFalso::ServidorFalso() {
    escuta_ = soquete::escutarLoopback(porta_);
    // The thread starts only after the listener exists, since laco uses escuta_ at once.
    thread_ = std::thread([this] { laco(); });
}

ServidorFalso::~ServidorFalso() {
    {
        std::lock_guard l(mutex_);
        // parar_ is set under the mutex, so a delayed answer waiting on cond_ cannot miss the
        // change between checking and sleeping.
        parar_ = true;
    }
    cond_.notify_all(); // a delayed answer is not waited for
    // The thread is joined only after the listener is shut down, so laco sees parar_ within its
    // 100 ms wait and returns.
    soquete::encerrar(escuta_);
    soquete::fechar(escuta_);
    thread_.join();
}

QByteArray ServidorFalso::url(const QByteArray& caminho) const {
    return "http://127.0.0.1:" + QByteArray::number(porta_) + caminho;
}

void ServidorFalso::responder(Tratador t) {
    std::lock_guard l(mutex_);
    tratador_ = std::move(t);
}

void ServidorFalso::lerCorpoDevagar(int pausaMs) {
    std::lock_guard l(mutex_);
    // The pause applies to requests read from now on.
    pausaLeituraMs_ = pausaMs;
    // Like a slow line: what the reader has not taken stays unacknowledged at the client, instead of megabytes
    // taken at once into this side's buffers. Connections accepted later inherit it.
    soquete::bufferRecepcao(escuta_, 64 * 1024);
}

void ServidorFalso::aoReceberCabeca(std::function<void()> f) {
    std::lock_guard l(mutex_);
    aoReceberCabeca_ = std::move(f);
}

void ServidorFalso::enfileirar(RespostaFalsa r) {
    std::lock_guard l(mutex_);
    fila_.push_back(std::move(r));
}

QList<RequisicaoRecebida> ServidorFalso::recebidas() const {
    std::lock_guard l(mutex_);
    return recebidas_;
}

RequisicaoRecebida ServidorFalso::ultima() const {
    std::lock_guard l(mutex_);
    return recebidas_.isEmpty() ? RequisicaoRecebida{} : recebidas_.last();
}

bool ServidorFalso::aguardar(int n, int timeoutMs) const {
    std::unique_lock l(mutex_);
    // n counts every request recorded since construction, not only new ones.
    return cond_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return recebidas_.size() >= n; });
}

void ServidorFalso::laco() {
    // Connections are served one at a time, so a slow or delayed answer holds back the next
    // client.
    while (!parar_) {
        if (soquete::esperar(escuta_, false, 100) != Espera::Pronto)
            continue;
        const Soquete s = soquete::aceitar(escuta_);
        if (s == soquete::kNenhum)
            continue;
        atender(s);
        soquete::fechar(s);
    }
}

void ServidorFalso::atender(Soquete s) {
    QByteArray buf;
    // A head that never completes is dropped without being recorded.
    if (!lerAte(s, buf, [&] { return buf.contains("\r\n\r\n"); }))
        return;
    RequisicaoRecebida req;
    const qsizetype fimCabeca = buf.indexOf("\r\n\r\n");
    // Splitting on '\n' leaves a trailing '\r', which trimmed() removes.
    const QList<QByteArray> linhas = buf.left(fimCabeca).split('\n');
    const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
    req.metodo = inicio.value(0);
    req.alvo = inicio.value(1);
    // Without Content-Length the body is taken as empty; chunked request bodies are not decoded.
    qsizetype tamanho = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray linha = linhas[i].trimmed();
        const qsizetype d = linha.indexOf(':');
        if (d <= 0)
            continue;
        req.cabecalhos.emplace_back(linha.left(d), linha.mid(d + 1).trimmed());
        if (linha.left(d).compare("Content-Length", Qt::CaseInsensitive) == 0)
            tamanho = linha.mid(d + 1).trimmed().toLongLong();
    }
    // Copied under the lock and called outside it, so the callback can take its time without
    // blocking the test thread's calls.
    std::function<void()> aoReceberCabeca;
    int pausaLeituraMs = 0;
    {
        std::lock_guard l(mutex_);
        aoReceberCabeca = aoReceberCabeca_;
        pausaLeituraMs = pausaLeituraMs_;
    }
    if (aoReceberCabeca)
        aoReceberCabeca();
    const qsizetype total = fimCabeca + 4 + tamanho;
    // The result is ignored: if the client stops early, the request is recorded with whatever part
    // of the body arrived.
    lerAte(
        s, buf, [&] { return buf.size() >= total; }, pausaLeituraMs);
    req.corpo = buf.mid(fimCabeca + 4, tamanho);
    req.bruto = buf;

    RespostaFalsa r;
    {
        std::lock_guard l(mutex_);
        recebidas_.push_back(req);
        // Queued responses take precedence over the handler and are used in the order they were
        // queued.
        if (!fila_.empty()) {
            r = fila_.front();
            fila_.erase(fila_.begin());
        } else if (tratador_) {
            r = tratador_(req);
        } else {
            r.corpo = "{}";
        }
    }
    // Wakes aguardar after the mutex is released.
    cond_.notify_all();
    if (r.atrasoMs > 0) {
        std::unique_lock l(mutex_);
        // The destructor's notify ends this wait early, and the connection then closes without an
        // answer.
        if (cond_.wait_for(l, std::chrono::milliseconds(r.atrasoMs), [this] { return parar_.load(); }))
            return;
    }
    // derrubar closes the connection without sending anything.
    if (r.derrubar)
        return;
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' +
                          (r.textoStatus.isEmpty() ? frase(r.status) : r.textoStatus) + "\r\n";
    resposta += "Content-Type: " + r.tipo + "\r\n";
    // corpoGerado below zero means chunked encoding; above zero it is the announced length; at
    // zero the length of corpo is used.
    if (r.corpoGerado < 0)
        resposta += "Transfer-Encoding: chunked\r\n";
    else
        resposta +=
            "Content-Length: " + QByteArray::number(r.corpoGerado > 0 ? r.corpoGerado : r.corpo.size()) + "\r\n";
    resposta += "Connection: close\r\n\r\n";
    // The head goes out in a single call, then corpo one byte at a time with the pause before each
    // byte.
    if (r.gotejarMs > 0) {
        soquete::enviar(s, resposta.constData(), resposta.size());
        // Until the client hangs up: the next request waits behind this one.
        for (const char c : r.corpo) {
            std::this_thread::sleep_for(std::chrono::milliseconds(r.gotejarMs));
            if (parar_ || soquete::enviar(s, &c, 1) != 1)
                return;
        }
        return;
    }
    if (r.corpoGerado == 0)
        resposta += r.corpo;
    // A generated body follows only when the head was sent in full.
    if (enviarTudo(s, resposta, parar_) && r.corpoGerado != 0)
        enviarCorpoGerado(s, r.corpoGerado, parar_);
}

} // namespace talvora::teste
