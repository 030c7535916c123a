/*
 * Builds the POST for one received message, sends it with the configured HTTP options and returns
 * the base64 text from the JSON answer, turning every failure into an Erro.
 */
#include "webhook/BuscaMidia.h"

#include "comum/Erro.h"
#include "http/ClienteHttp.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace talvora {

std::string BuscaMidia::buscar(const QString& instancia, const QString& idMsg) const {
    if (endpoint_.isEmpty())
        throw Erro(QStringLiteral("sem Endpoint nos parâmetros do serviço para buscar o arquivo"));
    RequisicaoHttp r;
    r.metodo = "POST";
    // The instance name comes from the event: encoded, it can only name an instance.
    r.url = endpoint_ + (endpoint_.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
            QStringLiteral("chat/getBase64FromMediaMessage/") + QString::fromLatin1(QUrl::toPercentEncoding(instancia));
    r.cabecalhos = {{"Content-Type", "application/json"}, {"apikey", token_.toUtf8()}};
    const nlohmann::ordered_json corpo = {{"message", {{"key", {{"id", idMsg.toStdString()}}}}},
                                          {"convertToMp4", false}};
    r.definirCorpo(QByteArray::fromStdString(corpo.dump()));
    const RespostaHttp resposta = ClienteHttp(http_).executar(r);
    if (!resposta.sucesso())
        throw erroDeStatus(resposta);
    // Parsing without exceptions turns a malformed body into a discarded value, which is not an
    // object, so it ends in the same Erro as a missing or empty base64.
    nlohmann::json j = nlohmann::json::parse(resposta.corpo.constData(),
                                             resposta.corpo.constData() + resposta.corpo.size(), nullptr, false);
    const auto it = j.is_object() ? j.find("base64") : j.end();
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw Erro(QStringLiteral("a resposta do servidor não traz o arquivo (base64)"));
    // Moves the string out of the parsed document instead of copying it.
    return std::move(it->get_ref<std::string&>());
}

} // namespace talvora
