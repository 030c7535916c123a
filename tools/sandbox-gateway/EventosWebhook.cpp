/*
 * Builds the JSON bodies the sandbox posts. mensagemRecebida and atualizacaoStatus fill the data
 * member in the shape of generation 1 or 2. Both wrap it with envelope, which adds the members
 * every event shares. ordered_json keeps insertion order, so members are written in the order
 * listed here.
 */
#include "EventosWebhook.h"

#include <QDateTime>
#include <QTimeZone>

namespace talvora::sandbox {
namespace {

using Json = nlohmann::ordered_json;

// The instance's own WhatsApp number, and the id generation 2 gives the instance.
const char* const kRemetente = "5582900000000@s.whatsapp.net";
const char* const kIdInstancia = "433d5c48-4b1b-49a2-9827-6980af93b824";

Json envelope(const OrigemEventos& o, const char* evento, Json dados, qint64 ms) {
    // The destination URL is repeated in the body, and date_time is the given milliseconds written
    // as UTC ISO text with milliseconds.
    Json corpo{
        {"event", evento},
        {"instance", o.instancia},
        {"data", std::move(dados)},
        {"destination", o.destino},
        {"date_time", QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODateWithMs).toStdString()},
        {"sender", kRemetente},
        {"server_url", o.servidor}};
    // Generation 2 always writes the member (null while keys are not exposed); generation 1 leaves it out.
    if (o.geracao == 2)
        corpo["apikey"] = nullptr;
    return corpo;
}

} // namespace

Json mensagemRecebida(const OrigemEventos& o, const std::string& numero, const std::string& nome,
                      const std::string& texto, const std::string& id, qint64 ms) {
    // The key has the same shape in both generations; fromMe is false because the customer wrote
    // the message.
    const Json chave{{"remoteJid", numero + "@s.whatsapp.net"}, {"fromMe", false}, {"id", id}};
    Json dados;
    if (o.geracao == 2) {
        // Generation 2 rewrites every text to "conversation".
        dados = {{"key", chave},
                 {"pushName", nome},
                 {"status", "DELIVERY_ACK"},
                 {"message", {{"conversation", texto}}},
                 {"messageType", "conversation"},
                 {"messageTimestamp", ms / 1000},
                 {"instanceId", kIdInstancia},
                 {"source", "android"}};
    } else {
        dados = {{"key", chave},
                 {"pushName", nome},
                 {"message", {{"extendedTextMessage", {{"text", texto}}}}},
                 {"contextInfo", nullptr},
                 {"messageType", "extendedTextMessage"},
                 {"messageTimestamp", ms / 1000},
                 {"owner", o.instancia},
                 {"source", "android"}};
    }
    return envelope(o, "messages.upsert", std::move(dados), ms);
}

Json atualizacaoStatus(const OrigemEventos& o, const std::string& remoteJid, const std::string& id,
                       const std::string& status, qint64 ms) {
    Json dados;
    // Generation 2 carries the id as keyId and as messageId with a "cm" prefix. Generation 1 uses
    // id and adds the event time in milliseconds as datetime.
    if (o.geracao == 2)
        dados = {{"keyId", id},      {"remoteJid", remoteJid},     {"fromMe", true},
                 {"status", status}, {"instanceId", kIdInstancia}, {"messageId", "cm" + id}};
    else
        dados = {{"remoteJid", remoteJid}, {"fromMe", true}, {"id", id},
                 {"status", status},       {"datetime", ms}, {"owner", o.instancia}};
    return envelope(o, "messages.update", std::move(dados), ms);
}

} // namespace talvora::sandbox
