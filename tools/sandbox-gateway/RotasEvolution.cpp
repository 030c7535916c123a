/*
 * Registers the HTTP handlers that imitate the evolution gateway on an httplib server. Each
 * handler checks the `apikey` header first, then parses and type-checks the JSON body through
 * lerCorpo; on any failure it writes a JSON error and returns early. A valid send is printed on
 * the QuadroMensagens and answered by responderEnviada, which also hands the new message id to
 * ClienteSimulado. The webhook set and find handlers share one event list held in a shared_ptr,
 * while the URL and the per-event flag live in ClienteSimulado. The client's generation decides
 * the version string and the webhook shapes.
 */
#include "RotasEvolution.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace talvora::sandbox {
namespace {

using Json = nlohmann::ordered_json;

// Gateway label printed at the start of each message these routes announce, so their board lines
// differ from the ticket route's lines.
const QString kGatewayEvolution = QStringLiteral("evolution");

// Every JSON reply goes through here, and Json is an ordered_json, so the members come out in the
// order they were written in each literal.
void responder(httplib::Response& res, int status, const Json& corpo) {
    res.status = status;
    res.set_content(corpo.dump(), "application/json");
}

// Shared error envelope: the HTTP status is repeated inside the body and `mensagem` may be a
// string or a nested array. For example, 401 gives
// {"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}}.
void responderErro(httplib::Response& res, int status, const char* erro, const Json& mensagem) {
    responder(res, status, {{"status", status}, {"error", erro}, {"response", {{"message", mensagem}}}});
}

// The header must match the configured key exactly and with the same case. A missing header reads
// as an empty string, which main never accepts as a key. On failure the 401 is already written, so
// callers only return.
bool autorizado(const httplib::Request& req, httplib::Response& res, const std::string& chave) {
    if (req.get_header_value("apikey") == chave)
        return true;
    responderErro(res, 401, "Unauthorized", "Unauthorized");
    return false;
}

// One required member for lerCorpo: its name and whether it must be an array or a string. The
// routes check numbers and other types themselves.
struct Exigido {
    const char* nome;
    bool lista; // an array; otherwise a string
};

// The body as an object holding the required members with their types, or nullopt after a 400 worded
// like the server's schema check.
std::optional<Json> lerCorpo(const httplib::Request& req, httplib::Response& res,
                             std::initializer_list<Exigido> exigidos) {
    // Parsing without exceptions turns malformed text into a discarded value. That value is not an
    // object, so it takes the first 400 instead of throwing out of the handler.
    Json corpo = Json::parse(req.body, nullptr, false);
    if (!corpo.is_object()) {
        responderErro(res, 400, "Bad Request", Json::array({"request body is not a JSON object"}));
        return std::nullopt;
    }
    // Members are checked in the order given and only the first problem is reported. For example,
    // sendText with {"text":"oi"} answers that "number" is required and looks no further.
    for (const auto& e : exigidos) {
        const std::string nome = e.nome;
        std::string problema;
        if (!corpo.contains(nome))
            problema = "instance requires property \"" + nome + "\"";
        else if (e.lista ? !corpo[nome].is_array() : !corpo[nome].is_string())
            problema = "instance." + nome + " is not of a type(s) " + (e.lista ? "array" : "string");
        if (!problema.empty()) {
            responderErro(res, 400, "Bad Request", Json::array({Json::array({problema})}));
            return std::nullopt;
        }
    }
    // Other members are neither checked nor removed; routes read the optional ones with value()
    // and a default.
    return corpo;
}

// Whom the server delivers to: a group address as given; anyone else by what comes before any "@" (a queue
// row's "…@c.us" included).
std::string destinatario(const std::string& numero) {
    return numero.find("@g.us") != std::string::npos ? numero : numero.substr(0, numero.find('@'));
}

std::string jid(const std::string& numero) {
    return numero.find("@g.us") != std::string::npos ? numero : destinatario(numero) + "@s.whatsapp.net";
}

// Optional string member as a QString, empty when the member is absent.
QString texto(const Json& corpo, const char* nome) {
    return QString::fromStdString(corpo.value(nome, std::string()));
}

// Only called after lerCorpo has confirmed that "number" is a string. The board shows the stripped
// number, not the full address.
QString numeroDoQuadro(const Json& corpo) {
    return QString::fromStdString(destinatario(corpo["number"]));
}

// 201 with the message key whose fresh "id" the client reports as delivered; the customer's phone then
// reports it delivered and read.
void responderEnviada(httplib::Response& res, ClienteSimulado& cliente, const std::string& numero,
                      const Json& mensagem) {
    auto* aleatorio = QRandomGenerator::global();
    // The id is "3EB0" followed by the random 64-bit value as 16 upper-case hex digits padded with
    // zeros on the left. For example, 0xabc gives "3EB00000000000000ABC", 20 characters in all.
    const std::string id =
        ("3EB0" + QByteArray::number(aleatorio->generate64(), 16).rightJustified(16, '0').toUpper()).toStdString();
    responder(res, 201,
              {{"key", {{"remoteJid", jid(numero)}, {"fromMe", true}, {"id", id}}},
               {"message", mensagem},
               {"messageTimestamp", QDateTime::currentSecsSinceEpoch()},
               {"status", "PENDING"}});
    // Runs after the body is set but before the handler returns, so before httplib writes the
    // reply. The client receives the same jid and id as the reply's key.
    cliente.mensagemEnviada(jid(numero), id);
}

// The webhook as /webhook/find answers it: generation 2 its stored row (null when none), generation 1 the flat
// settings.
Json webhookGuardado(const ClienteSimulado& cliente, const std::vector<std::string>& eventos) {
    const std::string url = cliente.webhook();
    // Generation 2 answers JSON null when no URL is stored. Otherwise it returns a fixed id and
    // instanceId, the events last set, and webhookBase64 true.
    if (cliente.geracao() == 2) {
        if (url.empty())
            return nullptr;
        return {{"id", "cmsandbox0000webhook"},
                {"url", url},
                {"headers", Json::object()},
                {"enabled", true},
                {"events", eventos},
                {"webhookByEvents", cliente.porEvento()},
                {"webhookBase64", true},
                {"instanceId", "433d5c48-4b1b-49a2-9827-6980af93b824"}};
    }
    // Generation 1 always answers an object; an empty URL shows as enabled false with url "".
    return {{"enabled", !url.empty()},
            {"url", url},
            {"events", eventos},
            {"webhook_by_events", cliente.porEvento()},
            {"webhook_base64", true}};
}

// Size of the decoded media, or nullopt after refusing the data-URI form as the server does.
std::optional<qint64> tamanhoMidia(httplib::Response& res, const std::string& base64) {
    // rfind at position 0 is a prefix test: "data:image/png;base64,…" is refused, while any other
    // text goes on to decoding.
    if (base64.rfind("data:", 0) == 0) {
        responderErro(res, 400, "Bad Request", Json::array({"media must be a url or base64"}));
        return std::nullopt;
    }
    // Qt's decoder skips characters outside the base64 alphabet instead of failing, so the size
    // counts what decodes. For example, "aGVsbG8=" gives 5.
    return QByteArray::fromBase64(QByteArray::fromStdString(base64)).size();
}

} // namespace

void registrarRotasEvolution(httplib::Server& http, const std::string& chave, QuadroMensagens& quadro,
                             ClienteSimulado& cliente) {
    // The version probe needs no key; the version string follows the client's generation.
    http.Get("/", [&cliente](const httplib::Request&, httplib::Response& res) {
        responder(res, 200,
                  {{"status", 200},
                   {"message", "Welcome to the Evolution API, it is working!"},
                   {"version", cliente.geracao() == 2 ? "2.3.6" : "1.8.6"}});
    });

    // The set and find handlers share this list. Each lambda holds a copy of the shared_ptr, so
    // the list lives as long as the handlers do.
    auto eventos = std::make_shared<std::vector<std::string>>();
    http.Post(R"(/webhook/set/([^/]+))", [chave, &quadro, &cliente, eventos](const httplib::Request& req,
                                                                             httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        // An empty requirement list only insists on a JSON object; the generation decides where
        // url and enabled are looked for.
        const auto corpo = lerCorpo(req, res, {});
        if (!corpo)
            return;
        // Generation 2 nests the settings in "webhook" under camelCase names; generation 1 sends them flat.
        const bool v2 = cliente.geracao() == 2;
        // A generation 2 body without a "webhook" member gets an empty object here and so fails
        // the next check.
        const Json definicao = v2 ? corpo->value("webhook", Json::object()) : *corpo;
        if (!definicao.contains("url") || !definicao["url"].is_string() || !definicao.contains("enabled") ||
            !definicao["enabled"].is_boolean())
            return responderErro(res, 400, "Bad Request",
                                 Json::array({Json::array({"instance requires property \"url\" and \"enabled\""})}));
        const bool ligado = definicao["enabled"];
        // Disabling stores an empty URL whatever url was sent; the per-event flag defaults to
        // false when absent.
        const std::string url = ligado ? definicao["url"].get<std::string>() : std::string();
        // A refused URL returns before the events are replaced, so the event list stays as it was.
        if (!cliente.definirWebhook(url, definicao.value(v2 ? "byEvents" : "webhook_by_events", false)))
            return responderErro(res, 400, "Bad Request", Json::array({"the sandbox posts to http:// addresses only"}));
        *eventos = definicao.value("events", std::vector<std::string>{});
        // req.matches[1] is the instance name captured by the route pattern; it is printed but
        // never compared with the configured instance.
        quadro.escrever(QStringLiteral("webhook da instância %1 %2")
                            .arg(QString::fromStdString(req.matches[1]),
                                 ligado ? QStringLiteral("configurado") : QStringLiteral("desligado")));
        // The reply is rebuilt from the stored state, so it matches what find returns afterwards.
        responder(res, 201, webhookGuardado(cliente, *eventos));
    });

    http.Get(R"(/webhook/find/([^/]+))",
             [chave, &cliente, eventos](const httplib::Request& req, httplib::Response& res) {
                 // Nothing is stored per instance: any name in the path gets the same webhook.
                 if (autorizado(req, res, chave))
                     responder(res, 200, webhookGuardado(cliente, *eventos));
             });

    // Not a server route: how the demo and the tests make the customer write.
    http.Post("/sandbox/customer", [chave, &cliente](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        const auto corpo = lerCorpo(req, res, {{"number", false}, {"text", false}});
        if (!corpo)
            return;
        // The number goes through destinatario, so "…@c.us" and bare digits queue the same sender;
        // name is optional and defaults to empty.
        cliente.mensagemDoCliente(destinatario((*corpo)["number"]), corpo->value("name", ""), (*corpo)["text"]);
        responder(res, 201, {{"queued", true}});
    });

    http.Post(R"(/message/sendText/([^/]+))",
              [chave, &quadro, &cliente](const httplib::Request& req, httplib::Response& res) {
                  if (!autorizado(req, res, chave))
                      return;
                  const auto corpo = lerCorpo(req, res, {{"number", false}, {"text", false}});
                  if (!corpo)
                      return;
                  // The board line gets the text with its line breaks flattened by anunciar, while
                  // the reply echoes the text unchanged as `conversation`.
                  quadro.anunciar(kGatewayEvolution, numeroDoQuadro(*corpo), texto(*corpo, "text"));
                  responderEnviada(res, cliente, (*corpo)["number"], {{"conversation", (*corpo)["text"]}});
              });

    http.Post(R"(/message/sendMedia/([^/]+))", [chave, &quadro, &cliente](const httplib::Request& req,
                                                                          httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        const auto corpo = lerCorpo(req, res, {{"number", false}, {"mediatype", false}, {"media", false}});
        if (!corpo)
            return;
        // media is decoded only to count its bytes; a data: URI ends the request with 400 before
        // anything is announced.
        const auto tamanho = tamanhoMidia(res, (*corpo)["media"]);
        if (!tamanho)
            return;
        quadro.anunciar(kGatewayEvolution, numeroDoQuadro(*corpo), texto(*corpo, "caption"), texto(*corpo, "fileName"),
                        *tamanho);
        // The message member is named after mediatype, e.g. "image" gives "imageMessage"; any
        // string is accepted.
        const std::string tipo = (*corpo)["mediatype"];
        responderEnviada(res, cliente, (*corpo)["number"],
                         {{tipo + "Message",
                           {{"caption", corpo->value("caption", "")}, {"fileName", corpo->value("fileName", "")}}}});
    });

    http.Post(R"(/message/sendWhatsAppAudio/([^/]+))",
              [chave, &quadro, &cliente](const httplib::Request& req, httplib::Response& res) {
                  if (!autorizado(req, res, chave))
                      return;
                  const auto corpo = lerCorpo(req, res, {{"number", false}, {"audio", false}});
                  if (!corpo)
                      return;
                  const auto tamanho = tamanhoMidia(res, (*corpo)["audio"]);
                  if (!tamanho)
                      return;
                  // Voice notes carry no caption, so the board shows an empty text, the label
                  // "audio" and the decoded size.
                  quadro.anunciar(kGatewayEvolution, numeroDoQuadro(*corpo), {}, QStringLiteral("audio"), *tamanho);
                  responderEnviada(res, cliente, (*corpo)["number"], {{"audioMessage", {{"ptt", true}}}});
              });

    http.Post(R"(/message/sendLocation/([^/]+))", [chave, &quadro, &cliente](const httplib::Request& req,
                                                                             httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        const auto corpo = lerCorpo(req, res, {{"number", false}, {"name", false}});
        if (!corpo)
            return;
        // Coordinates are checked here because lerCorpo knows only strings and arrays; the first
        // coordinate that is not a number stops with 400.
        for (const char* nome : {"latitude", "longitude"})
            if (!corpo->contains(nome) || !(*corpo)[nome].is_number())
                return responderErro(
                    res, 400, "Bad Request",
                    Json::array({Json::array({std::string("instance.") + nome + " is not of a type(s) number"})}));
        const double latitude = (*corpo)["latitude"];
        const double longitude = (*corpo)["longitude"];
        // Format 'g' with 15 significant digits drops trailing zeros, e.g. -9.66 prints as "-9.66"
        // and 35.0 as "35".
        quadro.anunciar(kGatewayEvolution, numeroDoQuadro(*corpo),
                        QStringLiteral("localização %1: %2, %3")
                            .arg(texto(*corpo, "name"))
                            .arg(latitude, 0, 'g', 15)
                            .arg(longitude, 0, 'g', 15));
        responderEnviada(res, cliente, (*corpo)["number"],
                         {{"locationMessage", {{"degreesLatitude", latitude}, {"degreesLongitude", longitude}}}});
    });

    http.Post(R"(/message/sendContact/([^/]+))", [chave, &quadro, &cliente](const httplib::Request& req,
                                                                            httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        const auto corpo = lerCorpo(req, res, {{"number", false}, {"contact", true}});
        if (!corpo)
            return;
        QStringList cartoes;
        // Every card is validated before anything is announced, so one bad entry refuses the whole
        // message. An empty array passes and shows only "contato ".
        for (const auto& c : (*corpo)["contact"]) {
            if (!c.is_object() || !c.contains("fullName") || !c.contains("wuid") || !c["fullName"].is_string() ||
                !c["wuid"].is_string())
                return responderErro(res, 400, "Bad Request",
                                     Json::array({Json::array({"contact requires fullName and wuid"})}));
            // Each card reads "fullName: wuid", and cards are joined with "; ".
            cartoes << QString::fromStdString(c["fullName"].get<std::string>() + ": " + c["wuid"].get<std::string>());
        }
        quadro.anunciar(kGatewayEvolution, numeroDoQuadro(*corpo),
                        QStringLiteral("contato ") + cartoes.join(QStringLiteral("; ")));
        // The contact array is echoed as sent, including any extra members a card carried.
        responderEnviada(res, cliente, (*corpo)["number"], {{"contactMessage", (*corpo)["contact"]}});
    });

    http.Post(R"(/chat/whatsappNumbers/([^/]+))", [chave](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res, chave))
            return;
        const auto corpo = lerCorpo(req, res, {{"numbers", true}});
        if (!corpo)
            return;
        // Every number exists here: the sandbox has no phone book to disagree with.
        Json resposta = Json::array();
        for (const auto& n : (*corpo)["numbers"]) {
            // Entries that are not strings keep their JSON text, e.g. 5582999990003 becomes
            // "5582999990003" and then its jid.
            const std::string numero = n.is_string() ? n.get<std::string>() : n.dump();
            resposta.push_back({{"jid", jid(numero)}, {"exists", true}, {"number", numero}, {"name", ""}});
        }
        responder(res, 200, resposta);
    });
}

} // namespace talvora::sandbox
