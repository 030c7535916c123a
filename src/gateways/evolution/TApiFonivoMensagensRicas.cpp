/*
 * Sends the richer message kinds: location, contact cards, buttons, lists, group mentions, calls
 * and Typebot flow starts. Each method builds the body shape of the current VersionAPI(). V1 nests
 * the content under a named member beside opcoesEnvio(), while V2 keeps members flat and puts
 * kDelayEnvio at the top level where one is sent. Requests go through Chamada(): either
 * enviarMensagem, whose text is returned, or postarNaInstancia, whose answer each method reads in
 * its own way. Buttons are refused for V1, and calls are placed only for V2.
 */
#include "gateways/evolution/OpcoesEnvio.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

// One button: "type" and "displayText", then the member its kind calls for (none for an unknown kind).
// Generation 2 accepts the kind only in lower case.
Json botao(const TButtonTipo& b, bool tipoEmMinusculas) {
    // The lower-cased kind drives every comparison, so "Reply" and "reply" both get an id. For
    // example, Tipo "URL" with tipoEmMinusculas false is sent as "URL" and still gets a url
    // member.
    const QString tipo = b.Tipo.toLower();
    Json j{{"type", textoJson(tipoEmMinusculas ? tipo : b.Tipo)}, {"displayText", textoJson(b.Texto)}};
    if (tipo == QLatin1String("reply"))
        j["id"] = textoJson(b.Id);
    else if (tipo == QLatin1String("copy"))
        j["copyCode"] = textoJson(b.Codigo);
    else if (tipo == QLatin1String("url"))
        j["url"] = textoJson(b.Url);
    else if (tipo == QLatin1String("call"))
        j["phoneNumber"] = textoJson(b.PhoneNumber);
    return j;
}

} // namespace

QString TApiFonivo::EnviarLocalizacao(const QString& NumeroTelefone, const QString& Nome, const QString& Endereco,
                                      double Latitude, double Longitude) const {
    const std::string numero = textoJson(FormatPhoneNumber(NumeroTelefone));
    Json corpo;
    // V1 wraps the name, address and coordinates in locationMessage beside the options, while V2
    // sends them flat. Latitude and Longitude go out as JSON numbers.
    switch (VersionAPI()) {
    case TVersionOption::V1:
        corpo = {{"number", numero},
                 {"options", opcoesEnvio()},
                 {"locationMessage",
                  {{"name", textoJson(Nome)},
                   {"address", textoJson(Endereco)},
                   {"latitude", Latitude},
                   {"longitude", Longitude}}}};
        break;
    case TVersionOption::V2:
        corpo = {{"number", numero},
                 {"name", textoJson(Nome)},
                 {"address", textoJson(Endereco)},
                 {"latitude", Latitude},
                 {"longitude", Longitude}};
        break;
    case TVersionOption::Unknown:
        return {};
    }
    return Chamada().enviarMensagem(QStringLiteral("/message/sendLocation/"), std::move(corpo));
}

// Contatos is passed through unchanged: under contactMessage for V1, and under contact for V2.
QString TApiFonivo::EnviarContato(const QString& NumeroTelefone, Json Contatos) const {
    const std::string numero = textoJson(FormatPhoneNumber(NumeroTelefone));
    switch (VersionAPI()) {
    case TVersionOption::V1:
        return Chamada().enviarMensagem(
            QStringLiteral("/message/sendContact/"),
            Json{{"number", numero}, {"options", opcoesEnvio()}, {"contactMessage", std::move(Contatos)}});
    case TVersionOption::V2:
        return Chamada().enviarMensagem(QStringLiteral("/message/sendContact/"),
                                        Json{{"number", numero}, {"contact", std::move(Contatos)}});
    case TVersionOption::Unknown:
        break;
    }
    // No address exists for an unknown generation: the request has none and fails in the HTTP client.
    const ChamadaEvolution chamada = Chamada();
    chamada.executarComSucesso(chamada.requisicao("POST", QString()));
    // This line is reached only if the call above returns without throwing.
    return {};
}

void TApiFonivo::EnviarBotao(const QString& NumeroDestinatario, const QString& TituloBotao,
                             const QString& DescricaoBotao, const QString& thumburl, const QString& RodapeBotao,
                             const QList<TButtonTipo>& Botoes) const {
    // 1.8.x answers every button message with 400 "Method not available on WhatsApp Baileys", whatever the body:
    // sending would only fail later with a less useful text.
    if (VersionAPI() == TVersionOption::V1)
        throw Erro(QStringLiteral("Mensagens com botões não existem na geração 1 da Evolution API: nada foi enviado"));
    const std::string numero = textoJson(FormatPhoneNumber(NumeroDestinatario));
    // Past the V1 check, v2 is false only for an Unknown generation, which keeps the button kinds
    // as given and takes the options member instead of delay.
    const bool v2 = VersionAPI() == TVersionOption::V2;
    Json botoes = Json::array();
    for (const TButtonTipo& b : Botoes)
        botoes.push_back(botao(b, v2));
    Json corpo{{"number", numero},
               {"title", textoJson(TituloBotao)},
               {"description", textoJson(DescricaoBotao)},
               {"thumbnailUrl", textoJson(thumburl)},
               {"footer", textoJson(RodapeBotao)},
               {"buttons", std::move(botoes)}};
    // Generation 2 takes "delay" at the top level only.
    if (v2)
        corpo["delay"] = kDelayEnvio;
    else
        corpo["options"] = opcoesEnvio(false);
    const RespostaHttp resposta =
        Chamada().postarNaInstancia(QStringLiteral("/message/sendButtons/"), CorpoJson(std::move(corpo)));
    // The content is not used, but an answer that is JSON must be an object.
    if (const std::optional<Json> j = lerJson(resposta.corpo))
        leitura_json::objeto(*j);
}

bool TApiFonivo::EnviarLista(const QString& NumeroTelefone, const QString& Titulo, const QString& Descricao,
                             const QString& TextoBotao, const QString& TextoRodape, Json Secoes) const {
    const std::string numero = textoJson(FormatPhoneNumber(NumeroTelefone));
    Json lista{{"title", textoJson(Titulo)},
               {"description", textoJson(Descricao)},
               {"buttonText", textoJson(TextoBotao)},
               {"footerText", textoJson(TextoRodape)},
               {"sections", std::move(Secoes)}};
    Json corpo;
    if (VersionAPI() == TVersionOption::V1) {
        corpo = {{"number", numero}, {"options", opcoesEnvio()}, {"listMessage", std::move(lista)}};
    } else {
        corpo = {{"number", numero}};
        // Every generation except V1, Unknown included, gets the list members merged flat beside
        // number. update overwrites keys that are equal, and lista holds no number key.
        corpo.update(lista);
    }
    // Success means status 201 exactly; any other status gives false.
    return Chamada().postarNaInstancia(QStringLiteral("/message/sendList/"), CorpoJson(std::move(corpo))).status == 201;
}

bool TApiFonivo::SendMessageGhostMentionToGroup(const QString& GroupID, const QString& MessageText,
                                                QString& ErroMsg) const {
    ErroMsg.clear();
    // In both forms, GroupID goes in as given, without FormatPhoneNumber.
    Json corpo;
    if (VersionAPI() == TVersionOption::V2) {
        // Generation 2 refuses the nested text form: its text body is flat.
        corpo = {{"number", textoJson(GroupID)},
                 {"text", textoJson(MessageText)},
                 {"delay", kDelayEnvio},
                 {"mentionsEveryOne", true}};
    } else {
        Json opcoes = opcoesEnvio();
        // V1 marks the mention inside the options as mentions.everyOne.
        opcoes["mentions"] = {{"everyOne", true}};
        corpo = {{"number", textoJson(GroupID)},
                 {"options", std::move(opcoes)},
                 {"textMessage", {{"text", textoJson(MessageText)}}}};
    }
    Chamada().postarNaInstancia(QStringLiteral("/message/sendText/"), CorpoJson(std::move(corpo)));
    // true is returned once the post returns. ErroMsg is only cleared in this method.
    return true;
}

QString TApiFonivo::FazerLigacao(const QString& NumeroTelefone, int Duracao) const {
    // Only V2 places calls; any other generation gets an empty string and no request is made.
    if (VersionAPI() != TVersionOption::V2)
        return {};
    const Json corpo{{"number", textoJson(FormatPhoneNumber(NumeroTelefone))}, {"callDuration", Duracao}};
    const std::optional<Json> resposta =
        lerJson(Chamada().postarNaInstancia(QStringLiteral("/call/offer/"), CorpoJson(corpo)).corpo);
    if (!resposta)
        return {};
    // Returns the call's id read from the answer object, or an empty string when the body is not
    // JSON.
    return leitura_json::textoOuVazio(leitura_json::objeto(*resposta), "id");
}

QString TApiFonivo::ChamarFluxoTypebot(const QString& RemoteJid, const QString& TypebotName,
                                       const QList<std::pair<QString, QString>>& Variaveis, bool StartSession) const {
    Json variaveis = Json::array();
    // Each pair becomes one name/value object, in the order given. For example, the pair ("x","1")
    // gives [{"name":"x","value":"1"}].
    for (const auto& [nome, valor] : Variaveis)
        variaveis.push_back({{"name", textoJson(nome)}, {"value", textoJson(valor)}});
    // The flow address comes from UrlVisualizadorTypebot(), and the remote JID is the formatted
    // number plus the WhatsApp suffix.
    const Json corpo{{"url", textoJson(UrlVisualizadorTypebot())},
                     {"typebot", textoJson(TypebotName)},
                     {"remoteJid", textoJson(FormatPhoneNumber(RemoteJid) + QStringLiteral("@s.whatsapp.net"))},
                     {"startSession", StartSession},
                     {"variables", std::move(variaveis)}};
    // The raw answer body is returned as UTF-8 text, without being parsed.
    return QString::fromUtf8(Chamada().postarNaInstancia(QStringLiteral("/typebot/start/"), CorpoJson(corpo)).corpo);
}

} // namespace talvora
