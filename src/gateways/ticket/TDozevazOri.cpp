/*
 * Sends messages to a ticket-system endpoint, either as a JSON body or as a multipart form with
 * one file attached. Both paths go through postar. postar adds the default headers that the
 * constructor builds through ConfigureHTTP, records in falha_ why the last send did not deliver,
 * and returns the status as text. Only SendMessage reports a failure through avisos_; the
 * attachment path leaves the reason to ultimaFalha.
 */
#include "gateways/ticket/TDozevazOri.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace talvora {
namespace {

QByteArray tipoDoArquivo(const QString& caminho) {
    // suffix is the text after the last dot: "foto.JPEG" gives "jpeg" and image/jpeg, while webp
    // or no suffix goes as application/octet-stream.
    const QString extensao = QFileInfo(caminho).suffix().toLower();
    if (extensao == u"jpg" || extensao == u"jpeg")
        return "image/jpeg";
    if (extensao == u"png")
        return "image/png";
    if (extensao == u"gif")
        return "image/gif";
    return "application/octet-stream";
}

// Each text field becomes its own form part, sent as UTF-8 with explicit headers; the two empty
// members leave it without a file, so the value travels inline.
ParteFormulario parteTexto(const QByteArray& nome, const QString& valor) {
    return {nome,
            valor.toUtf8(),
            {},
            {},
            {"Content-Type: text/plain; charset=\"utf-8\"", "Content-Transfer-Encoding: 8bit"}};
}

} // namespace

TDozevazOri::TDozevazOri(QString Token, QString Endpoint, Avisos& avisos, OpcoesHttp opcoes)
    : FToken(std::move(Token)), endpoint_(std::move(Endpoint)), avisos_(avisos), FHTTP(std::move(opcoes)) {
    // The default headers must exist before any send, because postar copies them into every
    // request.
    ConfigureHTTP();
}

void TDozevazOri::ConfigureHTTP() {
    // The token goes unchanged, even when empty: the server is the one to refuse it.
    cabecalhosPadrao_ = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + FToken.toUtf8()}};
}

QString TDozevazOri::SendMessage(const QString& Number, const QString& Body, const QString& UserId,
                                 const QString& QueueId, bool SendSignature, bool CloseTicket) {
    // ordered_json keeps insertion order, so the keys go out as number, body, then the optional
    // ids and the two flags.
    nlohmann::ordered_json json;
    json["number"] = Number.toStdString();
    json["body"] = Body.toStdString();
    // Empty ids are left out of the body rather than sent as empty strings.
    if (!UserId.isEmpty())
        json["userId"] = UserId.toStdString();
    if (!QueueId.isEmpty())
        json["queueId"] = QueueId.toStdString();
    json["sendSignature"] = SendSignature;
    json["closeTicket"] = CloseTicket;

    RequisicaoHttp requisicao;
    requisicao.definirCorpo(QByteArray::fromStdString(json.dump()));
    // postar resets falha_ before it tries, so the check below reflects this send only.
    const QString codigo = postar(std::move(requisicao));
    // Not delivered: a request that did not complete, or an error status (its line and the server's words).
    if (falha_)
        avisos_.mostrar(QStringLiteral("Erro ao enviar mensagem: ") + falha_->mensagem(), Avisos::Icone::Erro);
    return codigo;
}

QString TDozevazOri::SendMessageWithAttachment(const QString& Number, const QString& Body, const QString& UserId,
                                               const QString& QueueId, const QString& FilePath, bool SendSignature,
                                               bool CloseTicket) {
    RequisicaoHttp requisicao;
    auto& partes = requisicao.formulario;
    partes.push_back(parteTexto("number", Number));
    partes.push_back(parteTexto("body", Body));
    if (!UserId.isEmpty())
        partes.push_back(parteTexto("userId", UserId));
    if (!QueueId.isEmpty())
        partes.push_back(parteTexto("queueId", QueueId));
    partes.push_back(parteTexto("sendSignature", SendSignature ? QStringLiteral("true") : QStringLiteral("false")));
    partes.push_back(parteTexto("closeTicket", CloseTicket ? QStringLiteral("True") : QStringLiteral("False")));
    // The file part has no inline value: the client reads it from FilePath, names it by the last
    // path component, and types it by extension.
    partes.push_back({"medias",
                      {},
                      FilePath,
                      QFileInfo(FilePath).fileName().toUtf8(),
                      {"Content-Type: " + tipoDoArquivo(FilePath), "Content-Transfer-Encoding: binary"}});
    // A failure here is left in falha_ without any notice to the user.
    return postar(std::move(requisicao));
}

QString TDozevazOri::postar(RequisicaoHttp requisicao) {
    requisicao.metodo = "POST";
    requisicao.url = endpoint_;
    for (const auto& cabecalho : cabecalhosPadrao_) {
        // A form brings its own multipart content type with the boundary.
        if (!requisicao.formulario.empty() && cabecalho.first == "Content-Type")
            continue;
        requisicao.cabecalhos.push_back(cabecalho);
    }
    // Cleared first so that a previous failure does not stick to a send that succeeds.
    falha_.reset();
    try {
        const RespostaHttp resposta = FHTTP.executar(requisicao);
        // A non-2xx answer still returns its status: a 401 gives "401" with falha_ set.
        if (!resposta.sucesso())
            falha_ = erroDeStatus(resposta);
        return QString::number(resposta.status);
    } catch (const ErroHttp& e) {
        falha_ = e;
        return {};
    }
}

} // namespace talvora
