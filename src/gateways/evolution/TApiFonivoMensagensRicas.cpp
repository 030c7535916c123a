#include "gateways/evolution/OpcoesEnvio.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

namespace talvora {
namespace {

std::string texto(const QString& s) {
    return s.toStdString();
}

// Posts a message body and reads the id of the sent message from the answer.
QString enviar(const ChamadaEvolution& chamada, const QString& caminho, Json corpo) {
    return idDaMensagem(lerJson(chamada.postarNaInstancia(caminho, CorpoJson(std::move(corpo))).corpo));
}

// One button: "type" and "displayText", then the member its kind calls for (none for an unknown kind).
Json botao(const TButtonTipo& b) {
    Json j{{"type", texto(b.Tipo)}, {"displayText", texto(b.Texto)}};
    const QString tipo = b.Tipo.toLower();
    if (tipo == QLatin1String("reply"))
        j["id"] = texto(b.Id);
    else if (tipo == QLatin1String("copy"))
        j["copyCode"] = texto(b.Codigo);
    else if (tipo == QLatin1String("url"))
        j["url"] = texto(b.Url);
    else if (tipo == QLatin1String("call"))
        j["phoneNumber"] = texto(b.PhoneNumber);
    return j;
}

} // namespace

QString TApiFonivo::EnviarLocalizacao(const QString& NumeroTelefone, const QString& Nome, const QString& Endereco,
                                      double Latitude, double Longitude) const {
    const std::string numero = texto(FormatPhoneNumber(NumeroTelefone));
    Json corpo;
    switch (VersionAPI()) {
    case TVersionOption::V1:
        corpo = {
            {"number", numero},
            {"options", opcoesEnvio()},
            {"locationMessage",
             {{"name", texto(Nome)}, {"address", texto(Endereco)}, {"latitude", Latitude}, {"longitude", Longitude}}}};
        break;
    case TVersionOption::V2:
        corpo = {{"number", numero},
                 {"name", texto(Nome)},
                 {"address", texto(Endereco)},
                 {"latitude", Latitude},
                 {"longitude", Longitude}};
        break;
    case TVersionOption::Unknown:
        return {};
    }
    return enviar(Chamada(), QStringLiteral("/message/sendLocation/"), std::move(corpo));
}

QString TApiFonivo::EnviarContato(const QString& NumeroTelefone, Json Contatos) const {
    const std::string numero = texto(FormatPhoneNumber(NumeroTelefone));
    switch (VersionAPI()) {
    case TVersionOption::V1:
        return enviar(Chamada(), QStringLiteral("/message/sendContact/"),
                      {{"number", numero}, {"options", opcoesEnvio()}, {"contactMessage", std::move(Contatos)}});
    case TVersionOption::V2:
        return enviar(Chamada(), QStringLiteral("/message/sendContact/"),
                      {{"number", numero}, {"contact", std::move(Contatos)}});
    case TVersionOption::Unknown:
        break;
    }
    // No address exists for an unknown generation: the request has none and fails in the HTTP client.
    const ChamadaEvolution chamada = Chamada();
    chamada.executarComSucesso(chamada.requisicao("POST", QString()));
    return {};
}

void TApiFonivo::EnviarBotao(const QString& NumeroDestinatario, const QString& TituloBotao,
                             const QString& DescricaoBotao, const QString& thumburl, const QString& RodapeBotao,
                             const QList<TButtonTipo>& Botoes) const {
    Json botoes = Json::array();
    for (const TButtonTipo& b : Botoes)
        botoes.push_back(botao(b));
    const Json corpo{{"number", texto(FormatPhoneNumber(NumeroDestinatario))},
                     {"title", texto(TituloBotao)},
                     {"description", texto(DescricaoBotao)},
                     {"thumbnailUrl", texto(thumburl)},
                     {"footer", texto(RodapeBotao)},
                     {"buttons", std::move(botoes)},
                     {"options", opcoesEnvio(false)}};
    const RespostaHttp resposta =
        Chamada().postarNaInstancia(QStringLiteral("/message/sendButtons/"), CorpoJson(corpo));
    // The content is not used, but an answer that is JSON must be an object.
    if (const std::optional<Json> j = lerJson(resposta.corpo))
        leitura_json::objeto(*j);
}

bool TApiFonivo::EnviarLista(const QString& NumeroTelefone, const QString& Titulo, const QString& Descricao,
                             const QString& TextoBotao, const QString& TextoRodape, Json Secoes) const {
    const std::string numero = texto(FormatPhoneNumber(NumeroTelefone));
    Json lista{{"title", texto(Titulo)},
               {"description", texto(Descricao)},
               {"buttonText", texto(TextoBotao)},
               {"footerText", texto(TextoRodape)},
               {"sections", std::move(Secoes)}};
    Json corpo;
    if (VersionAPI() == TVersionOption::V1) {
        corpo = {{"number", numero}, {"options", opcoesEnvio()}, {"listMessage", std::move(lista)}};
    } else {
        corpo = {{"number", numero}};
        corpo.update(lista);
    }
    return Chamada().postarNaInstancia(QStringLiteral("/message/sendList/"), CorpoJson(std::move(corpo))).status == 201;
}

bool TApiFonivo::SendMessageGhostMentionToGroup(const QString& GroupID, const QString& MessageText,
                                                QString& ErroMsg) const {
    ErroMsg.clear();
    Json opcoes = opcoesEnvio();
    opcoes["mentions"] = {{"everyOne", true}};
    const Json corpo{
        {"number", texto(GroupID)}, {"options", std::move(opcoes)}, {"textMessage", {{"text", texto(MessageText)}}}};
    Chamada().postarNaInstancia(QStringLiteral("/message/sendText/"), CorpoJson(corpo));
    return true;
}

QString TApiFonivo::FazerLigacao(const QString& NumeroTelefone, int Duracao) const {
    if (VersionAPI() != TVersionOption::V2)
        return {};
    const Json corpo{{"number", texto(FormatPhoneNumber(NumeroTelefone))}, {"callDuration", Duracao}};
    const std::optional<Json> resposta =
        lerJson(Chamada().postarNaInstancia(QStringLiteral("/call/offer/"), CorpoJson(corpo)).corpo);
    if (!resposta)
        return {};
    return leitura_json::textoOuVazio(leitura_json::objeto(*resposta), "id");
}

QString TApiFonivo::ChamarFluxoTypebot(const QString& RemoteJid, const QString& TypebotName,
                                       const QList<std::pair<QString, QString>>& Variaveis, bool StartSession) const {
    Json variaveis = Json::array();
    for (const auto& [nome, valor] : Variaveis)
        variaveis.push_back({{"name", texto(nome)}, {"value", texto(valor)}});
    const Json corpo{{"url", texto(UrlVisualizadorTypebot())},
                     {"typebot", texto(TypebotName)},
                     {"remoteJid", texto(FormatPhoneNumber(RemoteJid) + QStringLiteral("@s.whatsapp.net"))},
                     {"startSession", StartSession},
                     {"variables", std::move(variaveis)}};
    return QString::fromUtf8(Chamada().postarNaInstancia(QStringLiteral("/typebot/start/"), CorpoJson(corpo)).corpo);
}

} // namespace talvora
