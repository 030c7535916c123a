/*
 * Winsock versions of the SoqueteTeste calls. SOCKET handles are kept in the pointer-sized Soquete
 * and cast back on each call, and INVALID_SOCKET from accept maps to kNenhum.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "support/SoqueteTeste.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace talvora::teste::soquete {

Soquete escutarLoopback(int& porta) {
    // Once for the process, which ends with Winsock still in use by others (libcurl).
    static const bool iniciado = [] {
        WSADATA dados;
        return WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }();
    if (!iniciado)
        return kNenhum;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s, 16);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    porta = ntohs(a.sin_port);
    return Soquete(s);
}

Soquete aceitar(Soquete escuta) {
    const SOCKET s = ::accept(SOCKET(escuta), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return kNenhum;
    // Winsock has no per-call flag for a send that must not block.
    u_long naoBloquear = 1;
    // Non-blocking mode covers recv as well: with no data, receber fails at once instead of
    // waiting, so reads follow esperar reporting Pronto.
    ioctlsocket(s, FIONBIO, &naoBloquear);
    return Soquete(s);
}

Espera esperar(Soquete s, bool escrita, int ms) {
    const short evento = escrita ? POLLOUT : POLLIN;
    WSAPOLLFD p{SOCKET(s), evento, 0};
    const int r = WSAPoll(&p, 1, ms);
    if (r < 0)
        return Espera::Falha;
    if (r == 0)
        return Espera::Tempo;
    // As on POSIX, a result carrying only hang-up or error bits counts as Falha.
    return (p.revents & evento) ? Espera::Pronto : Espera::Falha;
}

qint64 receber(Soquete s, char* destino, qint64 tamanho) {
    return ::recv(SOCKET(s), destino, int(tamanho), 0);
}

qint64 enviar(Soquete s, const char* dados, qint64 tamanho) {
    const int n = ::send(SOCKET(s), dados, int(tamanho), 0);
    if (n == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
    return n;
}

void bufferRecepcao(Soquete s, int bytes) {
    ::setsockopt(SOCKET(s), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

void encerrar(Soquete s) {
    ::shutdown(SOCKET(s), SD_BOTH);
}

void fechar(Soquete s) {
    ::closesocket(SOCKET(s));
}

} // namespace talvora::teste::soquete

#endif
