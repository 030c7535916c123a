/*
 * Streams a request body into libcurl-sized buffers, one block at a time. The constructor opens
 * every file piece and adds up the total length. carregarProximoBloco then loads the next block: a
 * byte piece whole, or up to 192 KiB of a file, base64-encoded for ArquivoBase64. ler copies from
 * that block until the caller's buffer is full. indice_, bloco_ and posicaoBloco_ carry the
 * position between calls, so each ler continues where the last one stopped. A file's size and
 * modification time from when it was opened are checked again before its last block is returned.
 */
#include "http/LeitorCorpo.h"

#include "comum/Erro.h"

#include <QFileInfo>
#include <cstring>

namespace talvora {
namespace {

// A multiple of 3, so base64 blocks join without padding in between.
constexpr qint64 kBlocoArquivo = 3 * 64 * 1024;

// Length of the base64 text of n bytes, padding included: n = 4 gives 4 * (6 / 3) = 8, and n = 0
// gives 0. Every block except the last is a multiple of 3 bytes, so encoding the blocks one by one
// adds up to exactly this.
qint64 tamanhoBase64(qint64 n) { return 4 * ((n + 2) / 3); }

Erro mudou(const QFile& arquivo) {
    return Erro(QStringLiteral("O arquivo %1 mudou durante o envio").arg(arquivo.fileName()));
}

} // namespace

// Byte pieces add their size directly. File pieces are opened here, so tamanho_ is known before
// sending and a missing file throws before any byte goes out. arquivos_ has one slot per piece so
// its indices match trechos_.
LeitorCorpo::LeitorCorpo(std::vector<TrechoCorpo> trechos) : trechos_(std::move(trechos)) {
    arquivos_.resize(trechos_.size());
    for (size_t i = 0; i < trechos_.size(); ++i) {
        const TrechoCorpo& t = trechos_[i];
        if (t.tipo == TrechoCorpo::Tipo::Bytes) {
            tamanho_ += t.bytes.size();
            continue;
        }
        Arquivo& a = arquivos_[i];
        a.arquivo = std::make_unique<QFile>(t.caminhoArquivo);
        if (!a.arquivo->open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Arquivo não encontrado ou sem acesso: %1 (%2)")
                           .arg(t.caminhoArquivo, a.arquivo->errorString()));
        a.tamanho = a.arquivo->size();
        a.modificado = QFileInfo(t.caminhoArquivo).lastModified();
        tamanho_ += t.tipo == TrechoCorpo::Tipo::Arquivo ? a.tamanho : tamanhoBase64(a.tamanho);
    }
}

void LeitorCorpo::conferirSemMudanca(Arquivo& a) {
    // More bytes than declared, or the file on disk no longer the one that was opened (resized, rewritten in
    // place, replaced or removed).
    const QFileInfo agora(a.arquivo->fileName());
    // A byte readable past the declared end means the file grew. isFile fails when the path was
    // removed or is no longer a file. Size and time catch a rewrite in place.
    if (!a.arquivo->read(1).isEmpty() || !agora.isFile() || agora.size() != a.tamanho ||
        agora.lastModified() != a.modificado)
        throw mudou(*a.arquivo);
}

QByteArray LeitorCorpo::lerDoArquivo(Arquivo& a) {
    // Never asks beyond the size recorded at open. For a 500 000-byte file, blocks of 196 608, 196
    // 608 and then 106 784 bytes are read.
    const qint64 pedido = std::min(kBlocoArquivo, a.tamanho - a.lidos);
    QByteArray lido;
    // read may return less than asked, so it loops. An empty part before pedido is reached means
    // the file got shorter.
    while (lido.size() < pedido) {
        const QByteArray parte = a.arquivo->read(pedido - lido.size());
        if (a.arquivo->error() != QFileDevice::NoError)
            throw Erro(QStringLiteral("Falha ao ler %1: %2").arg(a.arquivo->fileName(), a.arquivo->errorString()));
        if (parte.isEmpty())
            throw mudou(*a.arquivo); // shorter than when it was opened
        lido += parte;
    }
    a.lidos += lido.size();
    // Checked before the last bytes are handed out: once they are sent the peer has a complete request.
    if (a.lidos == a.tamanho)
        conferirSemMudanca(a);
    return lido;
}

// Skips empty byte pieces and zero-length files until a non-empty block is loaded, and returns
// false once every piece is used. A file piece advances indice_ only after its last block, so the
// next call reads its next block.
bool LeitorCorpo::carregarProximoBloco() {
    while (indice_ < trechos_.size()) {
        const auto& t = trechos_[indice_];
        posicaoBloco_ = 0;
        if (t.tipo == TrechoCorpo::Tipo::Bytes) {
            bloco_ = t.bytes;
            ++indice_;
        } else {
            Arquivo& a = arquivos_[indice_];
            const QByteArray lido = lerDoArquivo(a);
            if (a.lidos == a.tamanho)
                ++indice_;
            // Each block is encoded on its own; because kBlocoArquivo is a multiple of 3, only a
            // file's last block can end in '='.
            bloco_ = t.tipo == TrechoCorpo::Tipo::Arquivo ? lido : lido.toBase64();
        }
        if (!bloco_.isEmpty())
            return true;
    }
    return false;
}

// Keeps loading blocks within one call, so a short piece does not end the buffer early. It returns
// fewer than maximo bytes only at the end of the body, and 0 after it. Errors from file reads
// propagate out of here.
size_t LeitorCorpo::ler(char* destino, size_t maximo) {
    size_t escritos = 0;
    while (escritos < maximo) {
        if (posicaoBloco_ >= bloco_.size() && !carregarProximoBloco())
            break;
        const size_t n = std::min<size_t>(maximo - escritos, size_t(bloco_.size() - posicaoBloco_));
        std::memcpy(destino + escritos, bloco_.constData() + posicaoBloco_, n);
        posicaoBloco_ += qsizetype(n);
        escritos += n;
    }
    return escritos;
}

} // namespace talvora
