#pragma once

#include "comum/Avisos.h"
#include "http/OpcoesHttp.h"

#include <QString>

namespace talvora {

class TApiFonivo;

// Hand one text or file message to the configured gateway and bring back what the dispatcher tests: a code
// that is not empty when the message went out, and otherwise the reason, for the failed row.
class AdaptadoresEnvio {
public:
    // `Endpoint` and `Token` are the service's loaded parameters, read at every send (they stay owned by the
    // service and must outlive this object); `ApiFonivo1` is the service's Evolution API client.
    AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1, Avisos& avisos,
                     OpcoesHttp opcoesHttp = {});

    // Ticket system. Returns the 2xx status of the answer. Any other outcome throws Erro whose message is the
    // reason: the status with the server's message, the failed request (a text message has then shown its box)
    // or the file that could not be opened.
    int Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone, const QString& pMsg,
                           const QString& Arquivo) const;

    // Evolution API. Returns the id of the sent message, or empty with `motivo` saying why; raises nothing.
    // The user and queue ids only keep the call alike to the ticket system's.
    QString Enviar_MensagemEvoApi(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone,
                                  const QString& pMsg, const QString& Arquivo, QString& motivo) const;

private:
    const QString& Endpoint_;
    const QString& Token_;
    const TApiFonivo& ApiFonivo1_;
    Avisos& avisos_;
    OpcoesHttp opcoesHttp_;
};

} // namespace talvora
