/*
 * Queries the instance about numbers, contacts and message status. Each method builds a JSON body,
 * sends it through Chamada() to an instance path, and reads the answer with lerJson and either the
 * leitura_json helpers or the mapeamento_contatos readers. ExistWhats and ObterDadosContato turn
 * any exception into ErroMsg text. VerificarNumeros, ObterContatos and StatusDaMensagem leave
 * exceptions to the caller. Contact numbers pass through FormatPhoneNumber, and the JID forms add
 * the @s.whatsapp.net suffix.
 */
#include "gateways/evolution/MapeamentoContatos.h"
#include "gateways/evolution/MensagemErro.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

namespace talvora {
namespace {

namespace lj = leitura_json;

} // namespace

RespostaHttp TApiFonivo::VerificarNumeros(const QString& Numeros) const {
    // Numeros is comma-separated and each piece is formatted on its own, so "a,b" gives a
    // two-element "numbers" array. Empty pieces are kept, since split is called without skipping
    // them.
    Json numeros = Json::array();
    for (const QString& numero : Numeros.split(QLatin1Char(',')))
        numeros.push_back(textoJson(FormatPhoneNumber(numero)));
    return Chamada().postarNaInstancia(QStringLiteral("/chat/whatsappNumbers/"),
                                       CorpoJson(Json{{"numbers", std::move(numeros)}}));
}

// Returns the server's list with each element checked to be an object. A body that is not JSON
// gives nullopt with a message. Any exception becomes the ErroMsg text.
std::optional<Json> TApiFonivo::ExistWhats(const QString& Numeros, QString& ErroMsg) const {
    ErroMsg.clear();
    std::optional<Json> copias;
    try {
        const RespostaHttp resposta = VerificarNumeros(Numeros);
        const std::optional<Json> j = lerJson(resposta.corpo);
        if (!j) {
            ErroMsg = QStringLiteral("Resposta inválida do servidor.");
            return std::nullopt;
        }
        const Json& lista = lj::lista(*j);
        copias = Json::array();
        for (const Json& elemento : lista)
            copias->push_back(lj::objeto(elemento));
    } catch (const std::exception& e) {
        ErroMsg = erroDeConsulta(QStringLiteral("Erro ao verificar número: "), e);
    }
    return copias;
}

void TApiFonivo::ObterContatos() {
    const RespostaHttp resposta =
        Chamada().postarNaInstancia(QStringLiteral("/chat/findContacts/"), CorpoJson(Json{{"where", Json::object()}}));
    // A body that is not JSON is handed to lerContatos as a null Json instead of failing here.
    DoObterContatos(mapeamento_contatos::lerContatos(lerJson(resposta.corpo).value_or(Json())));
}

TContato TApiFonivo::ObterDadosContato(const QString& ContactID, QString& ErroMsg) const {
    ErroMsg.clear();
    TContato contato;
    try {
        const ChamadaEvolution chamada = Chamada();
        RequisicaoHttp requisicao = chamada.requisicaoJson(
            "POST", chamada.urlDaInstancia(QStringLiteral("/chat/fetchProfile/")),
            CorpoJson(Json{{"number", textoJson(FormatPhoneNumber(ContactID) + QStringLiteral("@s.whatsapp.net"))}}));
        // The extra header goes ahead of the ones requisicaoJson already set.
        requisicao.cabecalhos.insert(requisicao.cabecalhos.begin(), {"User-Agent", "insomnia/2023.5.8"});
        const std::optional<Json> j = lerJson(chamada.executarComSucesso(requisicao).corpo);
        if (j)
            mapeamento_contatos::lerDadosContato(*j, contato);
    } catch (const std::exception& e) {
        ErroMsg = erroDeConsulta(QStringLiteral("Erro ao obter dados do contato: "), e);
    }
    return contato;
}

QString TApiFonivo::StatusDaMensagem(const QString& idMensagem, const QString& NumeroContato) const {
    const Json corpo{{"where",
                      {{"remoteJid", textoJson(FormatPhoneNumber(NumeroContato) + QStringLiteral("@s.whatsapp.net"))},
                       {"id", textoJson(idMensagem)}}},
                     {"page", 1},
                     {"offset", 10}};
    const RespostaHttp resposta =
        Chamada().postarNaInstancia(QStringLiteral("/chat/findStatusMessage/"), CorpoJson(corpo));
    const Json lista = lerJson(resposta.corpo).value_or(Json());
    // Only the last element of the list is read. An empty list, or a last element that is not an
    // object, yields an empty string.
    if (lj::lista(lista).empty() || !lista.back().is_object())
        return {};
    return lj::texto(lj::membro(lista.back(), "status"));
}

} // namespace talvora
