#pragma once

#include <QString>
#include <exception>

namespace talvora {

// Why a delivery did not go out, and whether trying again later can help.
struct FalhaEnvio {
    enum class Natureza {
        Definitiva, // the peer refused this message (a 4xx, a bad file): trying again gives the same answer
        Passageira, // the gateway could not be reached or is restarting: the message never left
        Incerta,    // the whole request was sent and no answer came: it may have been delivered
    };
    QString motivo;
    Natureza natureza = Natureza::Definitiva;
};

// A short Portuguese reason for a delivery that failed, fit for the failed row's error text: the HTTP status
// with the server's own message, "tempo esgotado", or the error's message.
QString motivoFalhaEnvio(const std::exception& erro);

// The reason and its nature. Passing faults: no connection (refused, unknown name, TLS), a time-out or a
// broken connection before the whole request was sent, HTTP 502, 503 and 504, and HTTP 500 "Connection
// Closed" (the Evolution API's answer while WhatsApp reconnects), a request the stop ended before all of it was
// sent. A time-out, a broken connection or the stop after the whole request was sent is uncertain, and so is a
// success status whose answer cannot be read (RespostaIlegivel). Everything else is lasting.
FalhaEnvio classificarFalhaEnvio(const std::exception& erro);

} // namespace talvora
