/*
 * Turns an exception from a delivery attempt into a short reason text and a nature that tells
 * whether a retry can help. motivoFalhaEnvio picks the text: a time-out, an HTTP status with the
 * message that mensagemDoServidor digs out of the body, or the exception's own message.
 * classificarFalhaEnvio starts from that text as lasting. It then uses the ErroHttp transport
 * fault, the status and whether the request went out whole to mark the failure passing or
 * uncertain, and it rewrites the text in the uncertain cases. mensagemDoServidor uses achatar to
 * turn any JSON shape into one line.
 */
#include "delivery/MotivoFalhaEnvio.h"

#include "comum/JsonDoPar.h"
#include "comum/TextoVisivel.h"
#include "http/ErroHttp.h"
#include "http/InicioCorpo.h"
#include "http/RespostaIlegivel.h"

#include <QStringList>

namespace talvora {
namespace {

using Json = nlohmann::ordered_json;

// Servers answer with whole pages at times; the row needs only the start of it.
constexpr qsizetype kMaximoMensagemServidor = 120;

// Error texts come as a string, a list of them, nested lists (schema messages) or objects.
QString achatar(const Json& valor) {
    // A string is taken as is. A number, boolean, null or object becomes its JSON text. An array
    // is flattened item by item, so [["a","b"],"c"] becomes "a; b; c".
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (!valor.is_array())
        return QString::fromStdString(valor.dump());
    QStringList partes;
    for (const Json& item : valor)
        partes << achatar(item);
    return partes.join(QStringLiteral("; "));
}

// The message inside an error body: "response"."message" of the Evolution API, else a top-level "message" or
// "error", else the start of the body as text.
QString mensagemDoServidor(const QByteArray& corpo) {
    // A body that is not JSON gives a null value here, which is not an object, so the key search
    // is skipped and the start of the body is used.
    const Json json = lerJson(corpo).value_or(Json());
    QString mensagem;
    if (json.is_object()) {
        // Only an object under "response" is searched, so a "response" string or array falls
        // through to the top-level keys.
        const Json* resposta = json.contains("response") && json["response"].is_object() ? &json["response"] : nullptr;
        if (resposta && resposta->contains("message"))
            mensagem = achatar((*resposta)["message"]);
        else if (json.contains("message"))
            mensagem = achatar(json["message"]);
        else if (json.contains("error"))
            mensagem = achatar(json["error"]);
    }
    // This is also taken when the found message flattens to an empty string, as "message": []
    // does.
    if (mensagem.isEmpty())
        mensagem = inicioDoCorpo(corpo);
    // simplified() turns runs of whitespace and line breaks into single spaces and trims the ends
    // before the length check.
    mensagem = controlesEscapados(mensagem.simplified());
    // A 200-character message becomes its first 119 characters plus the ellipsis, exactly 120,
    // while one of 120 characters is kept whole.
    if (mensagem.size() > kMaximoMensagemServidor)
        mensagem = mensagem.left(kMaximoMensagemServidor - 1) + u'…';
    return mensagem;
}

} // namespace

QString motivoFalhaEnvio(const std::exception& erro) {
    if (const auto* http = dynamic_cast<const ErroHttp*>(&erro)) {
        // A transport failure that is not a time-out skips the server message and is described by
        // the checks below.
        if (http->tempoEsgotado())
            return QStringLiteral("tempo esgotado");
        if (!http->transporte()) {
            const QString servidor = mensagemDoServidor(http->corpo());
            // With no usable body text the error's own message stands; otherwise a 400 with
            // {"message":"x"} gives "HTTP 400: x".
            return servidor.isEmpty() ? http->mensagem()
                                      : QStringLiteral("HTTP %1: %2").arg(QString::number(http->status()), servidor);
        }
    }
    if (const auto* nosso = dynamic_cast<const Erro*>(&erro))
        return nosso->mensagem();
    return QString::fromUtf8(erro.what());
}

FalhaEnvio classificarFalhaEnvio(const std::exception& erro) {
    using Natureza = FalhaEnvio::Natureza;
    // Every failure starts as lasting, and only the checks below move it.
    FalhaEnvio falha{motivoFalhaEnvio(erro), Natureza::Definitiva};
    // An unreadable answer is uncertain; the HTTP checks below still apply only if the same object
    // is also an ErroHttp.
    if (dynamic_cast<const RespostaIlegivel*>(&erro))
        falha.natureza = Natureza::Incerta;
    const auto* http = dynamic_cast<const ErroHttp*>(&erro);
    if (!http)
        return falha;
    using Transporte = ErroHttp::Transporte;
    switch (http->falhaTransporte()) {
    case Transporte::Nenhum:
        // Only 502 to 504, and a 500 whose cut and simplified server message is exactly
        // "Connection Closed", count as passing; other statuses, 4xx included, stay lasting.
        if (http->status() == 502 || http->status() == 503 || http->status() == 504 ||
            (http->status() == 500 && mensagemDoServidor(http->corpo()) == QLatin1String("Connection Closed")))
            falha.natureza = Natureza::Passageira;
        break;
    case Transporte::ConexaoRecusada:
    case Transporte::NomeNaoResolvido:
    case Transporte::Tls:
        falha.natureza = Natureza::Passageira;
        break;
    case Transporte::TempoEsgotado:
    case Transporte::ConexaoInterrompida:
    case Transporte::Interrompido:
        // Whether the whole request went out decides the nature: once it was sent the message may
        // have been delivered, and before that it never left.
        if (http->pedidoEnviado()) {
            falha.natureza = Natureza::Incerta;
            // The reason is replaced so the row says it may have been delivered, and tempoEsgotado
            // takes precedence over the transport kind.
            falha.motivo = http->tempoEsgotado() ? QStringLiteral("tempo esgotado: pode ter sido entregue")
                           : http->falhaTransporte() == Transporte::Interrompido
                               ? QStringLiteral("envio interrompido: pode ter sido entregue")
                               : QStringLiteral("conexão interrompida: pode ter sido entregue");
        } else {
            falha.natureza = Natureza::Passageira;
        }
        break;
    // Other transport faults keep the nature set above: lasting, or uncertain for a
    // RespostaIlegivel.
    case Transporte::Outro:
        break;
    }
    return falha;
}

} // namespace talvora
