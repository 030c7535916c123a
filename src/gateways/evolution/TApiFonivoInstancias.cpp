#include "gateways/evolution/MapeamentoInstancias.h"
#include "gateways/evolution/MensagemErro.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"
#include "gateways/evolution/VariantToJSON.h"

#include <QUrl>

namespace talvora {
namespace {

namespace lj = leitura_json;

Json booleano(bool valor) {
    return VariantToJSON(valor);
}

// The server's text in {"response":{"message":[…]}}: the array's first element, following nested arrays of
// schema messages down to their first text. The body itself for any other shape and for an empty array.
QString mensagemDoCorpo(const QByteArray& corpo) {
    const std::optional<Json> j = lerJson(corpo);
    const Json* resposta = j && j->is_object() ? lj::membroOpcional(*j, "response") : nullptr;
    const Json* mensagem = resposta && resposta->is_object() ? lj::membroOpcional(*resposta, "message") : nullptr;
    if (mensagem && mensagem->is_array()) {
        while (mensagem->is_array() && !mensagem->empty())
            mensagem = &mensagem->front();
        if (!mensagem->is_array())
            return lj::texto(*mensagem);
    }
    return QString::fromUtf8(corpo);
}

// The error text of a failed create or settings call: the server's message for an error status, otherwise
// the fixed prefix and the cause.
QString erroDeGestao(const std::exception& e) {
    const auto* http = dynamic_cast<const ErroHttp*>(&e);
    if (http && !http->transporte())
        return mensagemDoCorpo(http->corpo());
    return QStringLiteral("Erro ao criar a instância: ") + mensagemDe(e);
}

} // namespace

Json TApiFonivo::corpoCriacaoInstancia() const {
    Json corpo{{"instanceName", textoJson(NomeInstancia())},
               {"token", textoJson(ChaveApi())},
               {"integration", "WHATSAPP-BAILEYS"},
               {"qrcode", booleano(true)},
               {"reject_call", booleano(false)},
               {"groupsIgnore", booleano(true)},
               {"alwaysOnline", booleano(false)},
               {"readMessages", booleano(false)},
               {"readStatus", booleano(false)},
               {"syncFullHistory", booleano(false)}};
    if (!UrlTypeBot().isEmpty() && !NomeTypeBot().isEmpty()) {
        corpo["typebot_url"] = textoJson(UrlTypeBot());
        corpo["typebot"] = textoJson(NomeTypeBot());
        corpo["typebot_expire"] = 60;
        corpo["typebot_keyword_finish"] = "#SAIR";
        corpo["typebot_delay_message"] = 1000;
        corpo["typebot_unknown_message"] = textoJson(MensagemNaoReconhecida());
        corpo["typebot_listening_from_me"] = booleano(false);
    }
    return corpo;
}

bool TApiFonivo::CriarInstancia(QString& ErrorMsg) {
    ErrorMsg.clear();
    if (NomeInstancia().isEmpty())
        return false;
    try {
        const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
        const RespostaHttp resposta = chamada.executarComSucesso(
            chamada.requisicaoJson("POST", chamada.url(QStringLiteral("/instance/create")), corpoCriacaoInstancia()));
        const std::optional<Json> j = lerJson(resposta.corpo);
        const std::optional<TInstanceResponse> criada =
            j ? mapeamento_instancias::lerInstanciaCriada(*j) : std::nullopt;
        if (!criada)
            return false;
        setChaveApi(criada->ApiKey);
        DoCriarInstancia(*criada);
    } catch (const std::exception& e) {
        ErrorMsg = erroDeGestao(e);
        return false;
    }
    try {
        definirTypebotDaInstancia();
        return true;
    } catch (const std::exception& e) {
        ErrorMsg = QStringLiteral("Instância criada, mas o Typebot não foi configurado: ") + mensagemDe(e);
        return false;
    }
}

void TApiFonivo::definirTypebotDaInstancia() const {
    // Generation 2 ignores the Typebot members of the create body; until the instance has Typebot settings of its
    // own, every /typebot/start fails on the server ("Cannot read properties of null").
    if (VersionAPI() != TVersionOption::V2 || UrlTypeBot().isEmpty() || NomeTypeBot().isEmpty())
        return;
    const Json corpo{{"expire", 60},
                     {"keywordFinish", "#SAIR"},
                     {"delayMessage", 1000},
                     {"unknownMessage", textoJson(MensagemNaoReconhecida())},
                     {"listeningFromMe", false},
                     {"stopBotFromMe", false},
                     {"keepOpen", false},
                     {"debounceTime", 10}};
    Chamada().postarNaInstancia(QStringLiteral("/typebot/settings/"), CorpoJson(corpo));
}

bool TApiFonivo::AlterarPropriedadesInstancia(bool rejeitarLigacao, bool ignorarGrupos, bool sempreOnline,
                                              bool lerMensagens, bool lerStatus, const QString& mensagemRejeitaLigacao,
                                              QString& ErrorMsg) const {
    ErrorMsg.clear();
    // Generation 2 validates the camelCase names and requires all six flags (the snake_case ones are refused);
    // 1.8.x takes the snake_case names and requires "wavoipToken" besides.
    const bool camelCase = VersionAPI() == TVersionOption::V2;
    const struct {
        const char* nome;
        const char* nomeCamelCase;
        bool valor;
    } sinalizadores[] = {
        {"reject_call", "rejectCall", rejeitarLigacao},  {"groups_ignore", "groupsIgnore", ignorarGrupos},
        {"always_online", "alwaysOnline", sempreOnline}, {"read_messages", "readMessages", lerMensagens},
        {"read_status", "readStatus", lerStatus},        {"sync_full_history", "syncFullHistory", false}};
    Json corpo = Json::object();
    for (const auto& s : sinalizadores)
        corpo[camelCase ? s.nomeCamelCase : s.nome] = booleano(s.valor);
    corpo[camelCase ? "msgCall" : "msg_call"] = textoJson(mensagemRejeitaLigacao);
    if (VersionAPI() == TVersionOption::V1)
        corpo["wavoipToken"] = "";
    try {
        const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
        const RespostaHttp resposta = chamada.executarComSucesso(
            chamada.requisicaoJson("POST", chamada.urlDaInstancia(QStringLiteral("/settings/set/")), CorpoJson(corpo)));
        const std::optional<Json> j = lerJson(resposta.corpo);
        if (!j) {
            ErrorMsg = QStringLiteral("Resposta JSON inválida recebida.");
            return false;
        }
        lj::objeto(*j);
        if (corpoRelataErro(*j)) {
            ErrorMsg = mensagemDoCorpo(resposta.corpo);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ErrorMsg = erroDeGestao(e);
        return false;
    }
}

void TApiFonivo::obterInstancias() {
    const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
    const RespostaHttp resposta =
        chamada.executarComSucesso(chamada.requisicao("GET", chamada.url(QStringLiteral("/instance/fetchInstances"))));
    DoObterInstancias(mapeamento_instancias::lerInstancias(lerJson(resposta.corpo).value_or(Json())));
}

void TApiFonivo::obterDadosInstancia() {
    const ChamadaEvolution chamada = Chamada(ChaveEvolution::Global);
    // The name is a query value here: encoded, so that no character of it can start another parameter.
    const QString url = chamada.url(QStringLiteral("/instance/fetchInstances?instanceName=")) +
                        QString::fromLatin1(QUrl::toPercentEncoding(NomeInstancia()));
    const std::optional<Json> j = lerJson(chamada.executarComSucesso(chamada.requisicao("GET", url)).corpo);
    if (!j)
        return;
    // Generation 2 lists the matching rows. Without the instance's row the answer is read as documented,
    // where an array is the type error.
    std::optional<TInstanceDetail> detalhe;
    if (VersionAPI() == TVersionOption::V2 && j->is_array())
        detalhe = mapeamento_instancias::lerDadosInstanciaDaLista(*j, NomeInstancia());
    if (!detalhe)
        detalhe = mapeamento_instancias::lerDadosInstancia(*j);
    if (detalhe)
        DoObterInstancias(TInstances{*detalhe});
}

} // namespace talvora
