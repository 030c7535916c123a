#pragma once

#include <QtGlobal>
#include <cstdint>

// The few socket calls the raw-socket test peer makes, over POSIX sockets or Winsock.
namespace talvora::teste::soquete {

using Soquete = std::intptr_t;
constexpr Soquete kNenhum = -1;

enum class Espera { Pronto, Tempo, Falha };

// A socket listening on 127.0.0.1 at an ephemeral port, written to `porta`; kNenhum when none could be made.
Soquete escutarLoopback(int& porta);
Soquete aceitar(Soquete escuta);
// Waits up to `ms` until `s` can be read (or written, with `escrita`); Falha when the peer hung up or failed.
Espera esperar(Soquete s, bool escrita, int ms);
// Bytes read, 0 at the peer's end, < 0 on failure.
qint64 receber(Soquete s, char* destino, qint64 tamanho);
// Sends without blocking and without a signal when the peer is gone: bytes sent, 0 when the buffers are full, < 0
// when the peer is gone.
qint64 enviar(Soquete s, const char* dados, qint64 tamanho);
// The receive buffer of `s` and of the connections it accepts later.
void bufferRecepcao(Soquete s, int bytes);
// Ends both directions first, so a thread waiting on `s` wakes up.
void encerrar(Soquete s);
void fechar(Soquete s);

} // namespace talvora::teste::soquete
