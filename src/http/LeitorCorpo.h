#pragma once

#include "http/RequisicaoHttp.h"

#include <QFile>
#include <memory>

namespace talvora {

// Produces a request body from its pieces on demand, in blocks, for libcurl's read callback.
// Files are opened (and their size taken) on construction, so a missing file fails before anything is sent.
class LeitorCorpo {
public:
    explicit LeitorCorpo(const std::vector<TrechoCorpo>& trechos);
    qint64 tamanho() const { return tamanho_; }
    // Fills up to `maximo` bytes; 0 at the end. Throws Erro when a file cannot be read.
    size_t ler(char* destino, size_t maximo);

private:
    bool carregarProximoBloco();

    const std::vector<TrechoCorpo>& trechos_;
    std::vector<std::unique_ptr<QFile>> arquivos_;
    qint64 tamanho_ = 0;
    size_t indice_ = 0;
    QByteArray bloco_;
    qsizetype posicaoBloco_ = 0;
};

} // namespace talvora
