#pragma once

#include "comum/Avisos.h"
#include "comum/Erro.h"
#include "http/OpcoesHttp.h"
#include "queue/MotivoFalhaEnvio.h"

#include <QString>

namespace talvora {

class TApiFonivo;

// A ticket-system delivery that failed, with the reason and whether it may be tried again.
class ErroEnvio : public Erro {
public:
    explicit ErroEnvio(FalhaEnvio falha) : Erro(falha.motivo), falha_(std::move(falha)) {}
    const FalhaEnvio& falha() const { return falha_; }

private:
    FalhaEnvio falha_;
};

// Hand one text or file message to the configured gateway and bring back what the dispatcher tests: a code
// that is not empty when the message went out, and otherwise the reason, for the failed row.
class AdaptadoresEnvio {
public:
    // `Endpoint` and `Token` are the service's loaded parameters, read at every send (they stay owned by the
    // service and must outlive this object); `ApiFonivo1` is the service's Evolution API client.
    AdaptadoresEnvio(const QString& Endpoint, const QString& Token, const TApiFonivo& ApiFonivo1, Avisos& avisos,
                     OpcoesHttp opcoesHttp = {});

    // Ticket system. Returns the 2xx status of the answer. Any other outcome throws ErroEnvio: the status with
    // the server's message, the failed request (a text message has then shown its box) or the file that could
    // not be opened.
    int Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone, const QString& pMsg,
                           const QString& Arquivo) const;

    // Evolution API. Returns the id of the sent message, or empty with `falha` saying why; raises nothing.
    // The number of a file goes out in the form the client gives text messages. The user and queue ids only
    // keep the call alike to the ticket system's.
    QString Enviar_MensagemEvoApi(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone,
                                  const QString& pMsg, const QString& Arquivo, FalhaEnvio& falha) const;

private:
    const QString& Endpoint_;
    const QString& Token_;
    const TApiFonivo& ApiFonivo1_;
    Avisos& avisos_;
    OpcoesHttp opcoesHttp_;
};

} // namespace talvora
