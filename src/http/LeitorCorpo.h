#pragma once

#include "http/RequisicaoHttp.h"

#include <QDateTime>
#include <QFile>
#include <memory>

namespace talvora {

// Produces a request body from its pieces on demand, in blocks, for libcurl's read callbacks.
// Files are opened (and their size taken) on construction, so a missing file fails before anything is sent.
// Exactly the declared length of each file is read: a file that grows, shrinks or is rewritten while it is sent
// fails the read before its last bytes leave, so the peer never gets a complete body made of a changing file.
class LeitorCorpo {
public:
    explicit LeitorCorpo(std::vector<TrechoCorpo> trechos);
    qint64 tamanho() const { return tamanho_; }
    // Fills up to `maximo` bytes; 0 at the end. Throws Erro when a file cannot be read or changed meanwhile.
    size_t ler(char* destino, size_t maximo);

private:
    // A file piece: its size and modification time when it was opened, and how much of it was read.
    struct Arquivo {
        std::unique_ptr<QFile> arquivo;
        qint64 tamanho = 0;
        QDateTime modificado;
        qint64 lidos = 0;
    };

    bool carregarProximoBloco();
    QByteArray lerDoArquivo(Arquivo& a);
    static void conferirSemMudanca(Arquivo& a);

    std::vector<TrechoCorpo> trechos_;
    std::vector<Arquivo> arquivos_; // one per piece; empty for byte pieces
    qint64 tamanho_ = 0;
    size_t indice_ = 0;
    QByteArray bloco_;
    qsizetype posicaoBloco_ = 0;
};

} // namespace talvora
