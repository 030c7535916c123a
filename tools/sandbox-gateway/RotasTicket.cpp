/*
 * Registers the single POST handler that imitates the ticket system's send path. It checks the
 * bearer token, then accepts either a multipart form carrying a file or a JSON body with a text.
 * Each accepted message is printed on the shared QuadroMensagens under the "ticket" label. Every
 * reply is a JSON object with one "message" member.
 */
#include "RotasTicket.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace talvora::sandbox {
namespace {

const QString kGatewayTicket = QStringLiteral("ticket");

void responderMensagem(httplib::Response& res, int status, const std::string& mensagem) {
    res.status = status;
    res.set_content(nlohmann::json{{"message", mensagem}}.dump(), "application/json");
}

// Reads a form part as text. The handler checks number and medias for presence first, but body is
// read without any presence check.
QString campo(const httplib::Request& req, const char* nome) {
    return QString::fromStdString(req.get_file_value(nome).content);
}

} // namespace

void registrarRotaTicket(httplib::Server& http, const std::string& caminho, const std::string& token,
                         QuadroMensagens& quadro) {
    // The path is configured text, not a pattern.
    const std::string padrao = QRegularExpression::escape(QString::fromStdString(caminho)).toStdString();
    // httplib matches the escaped text against the whole request path, so dots or brackets in the
    // configured path match only themselves.
    http.Post(padrao, [token, &quadro](const httplib::Request& req, httplib::Response& res) {
        // The header must equal "Bearer <token>" exactly; a missing header compares as empty and
        // fails.
        if (req.get_header_value("Authorization") != "Bearer " + token)
            return responderMensagem(res, 401, "invalid token");
        if (req.is_multipart_form_data()) {
            if (!req.has_file("number") || !req.has_file("medias"))
                return responderMensagem(res, 400, "number and medias are required");
            const auto arquivo = req.get_file_value("medias");
            quadro.anunciar(kGatewayTicket, campo(req, "number"), campo(req, "body"),
                            QString::fromStdString(arquivo.filename), qint64(arquivo.content.size()));
            return responderMensagem(res, 200, "message sent");
        }
        // Any request that is not multipart is parsed as JSON whatever its Content-Type; malformed
        // text gives a discarded value and so the 400.
        const auto corpo = nlohmann::json::parse(req.body, nullptr, false);
        if (!corpo.is_object() || !corpo.contains("number") || !corpo["number"].is_string())
            return responderMensagem(res, 400, "number is required");
        quadro.anunciar(kGatewayTicket, QString::fromStdString(corpo["number"].get<std::string>()),
                        QString::fromStdString(corpo.value("body", std::string())));
        responderMensagem(res, 200, "message sent");
    });
}

} // namespace talvora::sandbox
