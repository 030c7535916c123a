#pragma once

#include <QString>
#include <mutex>
#include <ostream>

namespace talvora::sandbox {

// One line per message received, so a person watching the demo sees the messages arrive.
// Requests come in on several threads; lines never interleave.
class QuadroMensagens {
public:
    explicit QuadroMensagens(std::ostream& saida) : saida_(saida) {}
    // `tamanho` below 0: the message has no file.
    void anunciar(const QString& gateway, const QString& numero, const QString& texto, const QString& arquivo = {},
                  qint64 tamanho = -1);
    void escrever(const QString& linha);

private:
    std::ostream& saida_;
    std::mutex mutex_;
};

} // namespace talvora::sandbox
