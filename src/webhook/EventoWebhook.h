#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace talvora {

// A file that came with a received message. Its base64 content is usually a view into the request body
// itself (a large file is never copied on its way to the database); `proprio` holds it only when the body
// wrote it with escapes, or when it was fetched from the server.
struct MidiaRecebida {
    QString tipo; // MIME type without parameters ("audio/ogg", not "audio/ogg; codecs=opus")
    QString nome = QStringLiteral("undefined");
    std::optional<qint64> tamanho; // fileLength, when the event tells it
    std::string proprio;
    std::string_view vista;

    // The base64 content; empty: the event did not carry it.
    std::string_view conteudo() const { return proprio.empty() ? vista : std::string_view(proprio); }
};

// What one posted event asks of the queue, read from either server generation's shape.
struct EventoWebhook {
    enum class Tipo {
        MensagemRecebida, // a customer's message: one queue row
        Status,           // delivery status of a message this service sent
        Conexao,          // the instance's connection state
        Ignorado,         // understood, and nothing to store (groups, own messages, other statuses, contacts...)
        Desconhecido      // an event name this service does not know
    };
    enum class Situacao { Entregue, Lida, Erro };

    Tipo tipo = Tipo::Ignorado;
    std::string evento;
    QString instancia;
    QString idMsg; // the WhatsApp message id
    // MensagemRecebida
    QString fone;  // sender digits + "@c.us"
    QString nome;  // push name
    QString texto; // the text, or the file's caption
    std::optional<MidiaRecebida> midia;
    // Status
    Situacao situacao = Situacao::Entregue;
    // Conexao
    QString estado; // open, connecting, close, ...
};

// Malformed JSON or a known event without the members it needs: the request is refused with 400.
class EventoInvalido : public std::exception {
public:
    explicit EventoInvalido(std::string motivo) : motivo_(std::move(motivo)) {}
    const char* what() const noexcept override { return motivo_.c_str(); }

private:
    std::string motivo_;
};

// Reads one event body. `corpo` must outlive the result: inline media content points into it.
EventoWebhook lerEventoWebhook(const std::string& corpo);

} // namespace talvora
