/*
 * Sets and reads the instance's webhook on an Evolution API server. DefinirWebhook shapes the JSON
 * body by the server generation that VersionAPI reports and posts it to /webhook/set/. An Unknown
 * generation throws before any request is made. ObterWebhook fetches /webhook/find/, treats a
 * missing, null or empty answer as no webhook, and reads each flag under any of the names either
 * generation uses.
 */
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

namespace lj = leitura_json;

// The first of the members that is a Boolean; false when none is (each generation names the flags its own way).
bool sinalizador(const Json& obj, std::initializer_list<const char*> nomes) {
    // Names are tried in order; a member that is present but not Boolean, such as the string
    // "true", is skipped and the next name is tried.
    for (const char* nome : nomes)
        if (const Json* m = lj::membroOpcional(obj, nome); m && m->is_boolean())
            return m->get<bool>();
    return false;
}

} // namespace

void TApiFonivo::DefinirWebhook(const TWebhook& webhook) const {
    // The event list is built once, before the generation is known, and moved into whichever body
    // is chosen.
    Json eventos = Json::array();
    for (const QString& e : webhook.Events)
        eventos.push_back(textoJson(e));
    Json corpo;
    switch (VersionAPI()) {
    case TVersionOption::V1:
        corpo = {{"enabled", webhook.Enabled},
                 {"url", textoJson(webhook.Url)},
                 {"webhook_by_events", webhook.ByEvents},
                 {"webhook_base64", webhook.Base64},
                 {"events", std::move(eventos)}};
        break;
    case TVersionOption::V2:
        // Generation 2 takes the same settings inside a "webhook" object, under camelCase names.
        corpo = {{"webhook",
                  {{"enabled", webhook.Enabled},
                   {"url", textoJson(webhook.Url)},
                   {"byEvents", webhook.ByEvents},
                   {"base64", webhook.Base64},
                   {"events", std::move(eventos)}}}};
        break;
    case TVersionOption::Unknown:
        throw Erro(QStringLiteral("Geração do servidor desconhecida: o corpo do webhook depende dela"));
    }
    const RespostaHttp resposta = Chamada().postarNaInstancia(QStringLiteral("/webhook/set/"), CorpoJson(corpo));
    const std::optional<Json> j = lerJson(resposta.corpo);
    // Only a JSON reply that corpoRelataErro flags throws; a body that lerJson cannot read is
    // accepted as success.
    if (j && corpoRelataErro(*j))
        throw Erro(QStringLiteral("O servidor recusou o webhook: ") + QString::fromUtf8(resposta.corpo));
}

std::optional<TWebhook> TApiFonivo::ObterWebhook() const {
    const ChamadaEvolution chamada = Chamada();
    const RespostaHttp resposta =
        chamada.executarComSucesso(chamada.requisicao("GET", chamada.urlDaInstancia(QStringLiteral("/webhook/find/"))));
    // An instance without a webhook: generation 2 answers null, generation 1 an empty body or object.
    const std::optional<Json> j = lerJson(resposta.corpo);
    if (!j || j->is_null() || (j->is_object() && j->empty()))
        return std::nullopt;
    const Json& obj = lj::objeto(*j);
    TWebhook w;
    w.Enabled = sinalizador(obj, {"enabled"});
    w.Url = lj::textoOuVazio(obj, "url");
    // An events member that is absent or null leaves Events empty rather than failing.
    if (const Json* eventos = lj::membroOpcional(obj, "events"); eventos && !eventos->is_null())
        for (const Json& e : lj::lista(*eventos))
            w.Events << lj::texto(e);
    // Generation 2 camelCase is tried first, then the generation 1 name, then the bare name used
    // inside the generation 2 request; none present gives false.
    w.ByEvents = sinalizador(obj, {"webhookByEvents", "webhook_by_events", "byEvents"});
    w.Base64 = sinalizador(obj, {"webhookBase64", "webhook_base64", "base64"});
    return w;
}

} // namespace talvora
