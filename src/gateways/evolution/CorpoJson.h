#pragma once

#include "http/RequisicaoHttp.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace talvora {

// A text as the JSON library takes it (UTF-8).
inline std::string textoJson(const QString& s) {
    return s.toStdString();
}

// A JSON request body as the pieces the HTTP layer sends in order: the compact UTF-8 text of an ordered
// document, with string values too large to hold in memory (a media file as base64) streamed in as pieces
// of their own. Members keep the order in which the document was built.
class CorpoJson {
public:
    using Json = nlohmann::ordered_json;
    using Ponteiro = Json::json_pointer;

    CorpoJson(Json documento) : documento_(std::move(documento)) {}

    // The string member at `ponteiro` (already placed in the document, so its position is kept) goes out as
    // the bytes of `conteudo`, between quotes. `conteudo` must need no JSON escaping (base64 text does not).
    CorpoJson& comConteudo(const Ponteiro& ponteiro, TrechoCorpo conteudo);

    std::vector<TrechoCorpo> trechos() &&;

private:
    Json documento_;
    std::vector<std::pair<Ponteiro, TrechoCorpo>> conteudos_;
};

} // namespace talvora
