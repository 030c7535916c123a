#include "support/ServidorFalso.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvora::teste {
namespace {

QByteArray frase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// `pausaMs` between reads of at most 64 KiB: a slow line.
bool lerAte(int s, QByteArray& buf, const std::function<bool()>& pronto, int pausaMs = 0) {
    char tmp[65536];
    while (!pronto()) {
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            return false;
        const ssize_t n = ::recv(s, tmp, sizeof tmp, 0);
        if (n <= 0)
            return false;
        buf.append(tmp, n);
        if (pausaMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
    }
    return true;
}

// Sends all of `dados` unless the client hung up or the server is stopping; false then.
bool enviarTudo(int s, QByteArrayView dados, const std::atomic<bool>& parar) {
    while (!dados.isEmpty() && !parar) {
        pollfd p{s, POLLOUT, 0};
        if (poll(&p, 1, 100) < 0)
            return false;
        if (!(p.revents & POLLOUT)) {
            if (p.revents)
                return false;
            continue;
        }
        const ssize_t n = ::send(s, dados.data(), size_t(dados.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (n > 0)
            dados = dados.sliced(n);
    }
    return dados.isEmpty();
}

void enviarCorpoGerado(int s, qint64 tamanho, const std::atomic<bool>& parar) {
    const QByteArray bloco(64 * 1024, 'a');
    const QByteArray pedaco = QByteArray::number(bloco.size(), 16) + "\r\n" + bloco + "\r\n";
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
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(escuta_, 16);
    socklen_t len = sizeof a;
    ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &len);
    porta_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { laco(); });
}

ServidorFalso::~ServidorFalso() {
    {
        std::lock_guard l(mutex_);
        parar_ = true;
    }
    cond_.notify_all(); // a delayed answer is not waited for
    ::shutdown(escuta_, SHUT_RDWR);
    ::close(escuta_);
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
    pausaLeituraMs_ = pausaMs;
    // Like a slow line: what the reader has not taken stays unacknowledged at the client, instead of megabytes
    // taken at once into this side's buffers. Connections accepted later inherit it.
    const int buffer = 64 * 1024;
    ::setsockopt(escuta_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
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
    return cond_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return recebidas_.size() >= n; });
}

void ServidorFalso::laco() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int s = ::accept(escuta_, nullptr, nullptr);
        if (s < 0)
            continue;
        atender(s);
        ::close(s);
    }
}

void ServidorFalso::atender(int s) {
    QByteArray buf;
    if (!lerAte(s, buf, [&] { return buf.contains("\r\n\r\n"); }))
        return;
    RequisicaoRecebida req;
    const qsizetype fimCabeca = buf.indexOf("\r\n\r\n");
    const QList<QByteArray> linhas = buf.left(fimCabeca).split('\n');
    const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
    req.metodo = inicio.value(0);
    req.alvo = inicio.value(1);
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
    lerAte(s, buf, [&] { return buf.size() >= total; }, pausaLeituraMs);
    req.corpo = buf.mid(fimCabeca + 4, tamanho);
    req.bruto = buf;

    RespostaFalsa r;
    {
        std::lock_guard l(mutex_);
        recebidas_.push_back(req);
        if (!fila_.empty()) {
            r = fila_.front();
            fila_.erase(fila_.begin());
        } else if (tratador_) {
            r = tratador_(req);
        } else {
            r.corpo = "{}";
        }
    }
    cond_.notify_all();
    if (r.atrasoMs > 0) {
        std::unique_lock l(mutex_);
        if (cond_.wait_for(l, std::chrono::milliseconds(r.atrasoMs), [this] { return parar_.load(); }))
            return;
    }
    if (r.derrubar)
        return;
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' +
                          (r.textoStatus.isEmpty() ? frase(r.status) : r.textoStatus) + "\r\n";
    resposta += "Content-Type: " + r.tipo + "\r\n";
    if (r.corpoGerado < 0)
        resposta += "Transfer-Encoding: chunked\r\n";
    else
        resposta +=
            "Content-Length: " + QByteArray::number(r.corpoGerado > 0 ? r.corpoGerado : r.corpo.size()) + "\r\n";
    resposta += "Connection: close\r\n\r\n";
    if (r.gotejarMs > 0) {
        ::send(s, resposta.constData(), size_t(resposta.size()), MSG_NOSIGNAL);
        // Until the client hangs up: the next request waits behind this one.
        for (const char c : r.corpo) {
            std::this_thread::sleep_for(std::chrono::milliseconds(r.gotejarMs));
            if (parar_ || ::send(s, &c, 1, MSG_NOSIGNAL) != 1)
                return;
        }
        return;
    }
    if (r.corpoGerado == 0)
        resposta += r.corpo;
    if (enviarTudo(s, resposta, parar_) && r.corpoGerado != 0)
        enviarCorpoGerado(s, r.corpoGerado, parar_);
}

} // namespace talvora::teste
