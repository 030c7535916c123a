#include "gateways/evolution/RespostaEvolution.h"

#include "comum/Erro.h"

namespace talvora {

bool corpoRelataErro(const Json& resposta) {
    const Json* erro = resposta.is_object() ? leitura_json::membroOpcional(resposta, "error") : nullptr;
    return erro && erro->is_boolean() && erro->get<bool>();
}

QString idDaMensagem(const std::optional<Json>& resposta) {
    if (!resposta)
        return {};
    const Json* chave = leitura_json::membroOpcional(leitura_json::objeto(*resposta), "key");
    if (!chave)
        return {};
    const Json& id = leitura_json::membro(*chave, "id");
    if (!id.is_string())
        throw Erro(QStringLiteral("Resposta JSON inesperada: \"id\" não é um texto, recebido %1")
                       .arg(QString::fromUtf8(id.type_name())));
    return leitura_json::texto(id);
}

} // namespace talvora
