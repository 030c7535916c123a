/*
 * Turns an `Erro` into an operator sentence. Non-HTTP errors keep their own text. An HTTP error
 * with a transport failure gets a fixed sentence for its kind. An HTTP error that got an answer
 * gets a sentence from its status code, plus any human-facing messages in the JSON body. `origem`
 * limits the address shown to scheme, host and port.
 */
#include "app/TextoFalhaGateway.h"

#include "comum/JsonDoPar.h"
#include "http/ErroHttp.h"

#include <QStringList>
#include <QUrl>

namespace talvora {
namespace {

// Drops user info, path, query and fragment from the trimmed address. An address that does not
// parse, or has no host, gives a parenthesized placeholder instead: one for a blank address and
// another for an invalid one.
QString origem(const QString& endereco) {
    const QUrl url(endereco.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return endereco.trimmed().isEmpty() ? QStringLiteral("(endereço não configurado)")
                                            : QStringLiteral("(endereço inválido)");
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::RemoveUserInfo);
}

// The texts a gateway wrote for people: its "message" (a text or a list of texts, also under "response").
QString mensagensDoCorpo(const QByteArray& corpo) {
    // A body that is not JSON, or is not an object, gives an empty text, so the sentence ends with
    // just a period.
    const auto json = lerJson(corpo);
    if (!json || !json->is_object())
        return {};
    QStringList textos;
    const auto colher = [&textos](const nlohmann::ordered_json& valor) {
        if (valor.is_string())
            textos << QString::fromStdString(valor.get<std::string>());
        else if (valor.is_array())
            for (const auto& item : valor)
                if (item.is_string())
                    textos << QString::fromStdString(item.get<std::string>());
    };
    // Texts under `response.message` come before the top-level `message`, and non-string array
    // items are skipped. For example, {"response":{"message":["a","b"]},"message":"c"} gives "a;
    // b; c".
    if (const auto resposta = json->find("response"); resposta != json->end() && resposta->is_object())
        if (const auto m = resposta->find("message"); m != resposta->end())
            colher(*m);
    if (const auto m = json->find("message"); m != json->end())
        colher(*m);
    return textos.join(QStringLiteral("; "));
}

QString motivoStatus(int status) {
    // 401 and 403 share the token text. Every status of 500 or above counts as an internal error.
    // Any other code, such as 400, 422 or a redirect, gets the generic refusal.
    if (status == 401 || status == 403)
        return QStringLiteral("recusou a chave de acesso (Token)");
    if (status == 404)
        return QStringLiteral("não encontrou a instância ou o endereço pedido");
    if (status == 413)
        return QStringLiteral("recusou o tamanho do arquivo");
    if (status == 429)
        return QStringLiteral("pediu para esperar antes de novos envios");
    if (status >= 500)
        return QStringLiteral("teve um erro interno");
    return QStringLiteral("recusou o pedido");
}

} // namespace

QString textoFalhaGateway(const Erro& erro, const QString& endereco) {
    const auto* http = dynamic_cast<const ErroHttp*>(&erro);
    if (!http)
        return erro.mensagem();
    const QString onde = origem(endereco);
    switch (http->falhaTransporte()) {
    case ErroHttp::Transporte::ConexaoRecusada:
        return QStringLiteral("O gateway em %1 recusou a conexão: verifique se o serviço dele está no ar.").arg(onde);
    case ErroHttp::Transporte::NomeNaoResolvido:
        return QStringLiteral("O endereço do gateway %1 não foi encontrado: verifique o endereço configurado e a "
                              "conexão com a internet.")
            .arg(onde);
    case ErroHttp::Transporte::Tls:
        return QStringLiteral("A conexão segura com o gateway em %1 falhou (certificado ou TLS).").arg(onde);
    case ErroHttp::Transporte::TempoEsgotado:
        return QStringLiteral("O gateway em %1 não respondeu a tempo.").arg(onde);
    case ErroHttp::Transporte::ConexaoInterrompida:
        return QStringLiteral("A conexão com o gateway em %1 caiu antes da resposta.").arg(onde);
    case ErroHttp::Transporte::Interrompido:
        return QStringLiteral("O envio ao gateway em %1 foi interrompido pelo encerramento do programa.").arg(onde);
    case ErroHttp::Transporte::Outro:
        return QStringLiteral("Não foi possível falar com o gateway em %1: %2").arg(onde, erro.mensagem());
    // `Nenhum` means an answer arrived, so it falls through to the status sentence below.
    case ErroHttp::Transporte::Nenhum:
        break;
    }
    // The first `arg` fills %1 and %2 and the second fills %3. A 404 with no messages reads "O
    // gateway em <origem> não encontrou a instância ou o endereço pedido (HTTP 404).".
    QString texto =
        QStringLiteral("O gateway em %1 %2 (HTTP %3)").arg(onde, motivoStatus(http->status())).arg(http->status());
    const QString mensagens = mensagensDoCorpo(http->corpo());
    return mensagens.isEmpty() ? texto + QLatin1Char('.') : texto + QStringLiteral(": ") + mensagens + QLatin1Char('.');
}

} // namespace talvora
