#include "http/LeitorCorpo.h"

#include "comum/Erro.h"

#include <cstring>

namespace talvora {
namespace {

// A multiple of 3, so base64 blocks join without padding in between.
constexpr qint64 kBlocoArquivo = 3 * 64 * 1024;

qint64 tamanhoBase64(qint64 n) { return 4 * ((n + 2) / 3); }

} // namespace

LeitorCorpo::LeitorCorpo(const std::vector<TrechoCorpo>& trechos) : trechos_(trechos) {
    for (const auto& t : trechos_) {
        if (t.tipo == TrechoCorpo::Tipo::Bytes) {
            arquivos_.push_back(nullptr);
            tamanho_ += t.bytes.size();
            continue;
        }
        auto arquivo = std::make_unique<QFile>(t.caminhoArquivo);
        if (!arquivo->open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Arquivo não encontrado ou sem acesso: %1 (%2)")
                           .arg(t.caminhoArquivo, arquivo->errorString()));
        tamanho_ += t.tipo == TrechoCorpo::Tipo::Arquivo ? arquivo->size() : tamanhoBase64(arquivo->size());
        arquivos_.push_back(std::move(arquivo));
    }
}

bool LeitorCorpo::carregarProximoBloco() {
    while (indice_ < trechos_.size()) {
        const auto& t = trechos_[indice_];
        posicaoBloco_ = 0;
        if (t.tipo == TrechoCorpo::Tipo::Bytes) {
            bloco_ = t.bytes;
            ++indice_;
        } else {
            QFile& arquivo = *arquivos_[indice_];
            const QByteArray lido = arquivo.read(kBlocoArquivo);
            if (arquivo.error() != QFileDevice::NoError)
                throw Erro(QStringLiteral("Falha ao ler %1: %2").arg(t.caminhoArquivo, arquivo.errorString()));
            if (lido.isEmpty()) {
                ++indice_;
                continue;
            }
            bloco_ = t.tipo == TrechoCorpo::Tipo::Arquivo ? lido : lido.toBase64();
        }
        if (!bloco_.isEmpty())
            return true;
    }
    return false;
}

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
