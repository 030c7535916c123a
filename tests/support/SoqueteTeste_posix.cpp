/*
 * POSIX versions of the SoqueteTeste calls, one system call each, with results mapped to the
 * header's conventions.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "support/SoqueteTeste.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvora::teste::soquete {

Soquete escutarLoopback(int& porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads back the one chosen.
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s, 16);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    porta = ntohs(a.sin_port);
    return s;
}

Soquete aceitar(Soquete escuta) {
    const int s = ::accept(int(escuta), nullptr, nullptr);
    return s < 0 ? kNenhum : s;
}

Espera esperar(Soquete s, bool escrita, int ms) {
    const short evento = escrita ? POLLOUT : POLLIN;
    pollfd p{int(s), evento, 0};
    const int r = poll(&p, 1, ms);
    if (r < 0)
        return Espera::Falha;
    if (r == 0)
        return Espera::Tempo;
    // poll can report only hang-up or error bits without the requested event; that counts as
    // Falha.
    return (p.revents & evento) ? Espera::Pronto : Espera::Falha;
}

qint64 receber(Soquete s, char* destino, qint64 tamanho) {
    return ::recv(int(s), destino, size_t(tamanho), 0);
}

qint64 enviar(Soquete s, const char* dados, qint64 tamanho) {
    // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, and MSG_DONTWAIT makes this one
    // send non-blocking; a full buffer (EAGAIN) gives 0.
    const ssize_t n = ::send(int(s), dados, size_t(tamanho), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return n;
}

// Set on the listening socket, so connections accepted later start with the same buffer.
void bufferRecepcao(Soquete s, int bytes) {
    ::setsockopt(int(s), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void encerrar(Soquete s) {
    ::shutdown(int(s), SHUT_RDWR);
}

void fechar(Soquete s) {
    ::close(int(s));
}

} // namespace talvora::teste::soquete

#endif
