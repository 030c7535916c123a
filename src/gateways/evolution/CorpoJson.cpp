#include "gateways/evolution/CorpoJson.h"

#include "comum/Erro.h"

#include <QUuid>
#include <algorithm>

namespace talvora {

CorpoJson& CorpoJson::comConteudo(const Ponteiro& ponteiro, TrechoCorpo conteudo) {
    conteudos_.emplace_back(ponteiro, std::move(conteudo));
    return *this;
}

std::vector<TrechoCorpo> CorpoJson::trechos() && {
    // Each streamed value stands in the text as a quoted random token, unique per call, so no value the
    // caller supplies (a caption, a name) can be taken for it; the text is then cut around the tokens.
    struct Corte {
        size_t posicao;
        size_t tamanho;
        TrechoCorpo* conteudo;
    };
    std::vector<std::string> marcas;
    for (auto& [ponteiro, conteudo] : conteudos_) {
        marcas.push_back(QUuid::createUuid().toString(QUuid::Id128).toStdString());
        documento_.at(ponteiro) = marcas.back();
    }
    const std::string texto = documento_.dump();
    std::vector<Corte> cortes;
    for (size_t i = 0; i < marcas.size(); ++i) {
        const std::string citada = '"' + marcas[i] + '"';
        const size_t posicao = texto.find(citada);
        if (posicao == std::string::npos || texto.find(citada, posicao + 1) != std::string::npos)
            throw Erro(QStringLiteral("Falha ao montar o corpo JSON da requisição"));
        cortes.push_back({posicao, citada.size(), &conteudos_[i].second});
    }
    std::sort(cortes.begin(), cortes.end(), [](const Corte& a, const Corte& b) { return a.posicao < b.posicao; });

    std::vector<TrechoCorpo> trechos;
    size_t inicio = 0;
    for (const Corte& c : cortes) {
        trechos.push_back(TrechoCorpo::deBytes(QByteArray(texto.data() + inicio, qsizetype(c.posicao - inicio + 1))));
        trechos.push_back(std::move(*c.conteudo));
        inicio = c.posicao + c.tamanho - 1; // the closing quote starts the next piece
    }
    trechos.push_back(TrechoCorpo::deBytes(QByteArray(texto.data() + inicio, qsizetype(texto.size() - inicio))));
    return trechos;
}

} // namespace talvora
