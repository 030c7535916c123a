#pragma once

#include "comum/Avisos.h"
#include "http/ClienteHttp.h"

#include <optional>

namespace talvora {

// Client of the ticket-system gateway: one message per instance, posted to the endpoint with a bearer token.
// Each send returns the HTTP status as decimal text, or empty text when the request did not complete; what a
// status means is the caller's decision.
class TDozevazOri {
public:
    TDozevazOri(QString Token, QString Endpoint, Avisos& avisos, OpcoesHttp opcoes = {});

    // A request that did not complete shows "Erro ao enviar mensagem: ..." and returns empty text; an answer
    // outside 2xx shows the same message and returns its status.
    QString SendMessage(const QString& Number, const QString& Body, const QString& UserId, const QString& QueueId,
                        bool SendSignature, bool CloseTicket);
    // A failed request returns empty text without a message; a file that cannot be opened throws Erro and
    // nothing is sent. The file goes with the size it had when opened; one that changes meanwhile fails the
    // request before the server has all of it.
    QString SendMessageWithAttachment(const QString& Number, const QString& Body, const QString& UserId,
                                      const QString& QueueId, const QString& FilePath, bool SendSignature,
                                      bool CloseTicket);

    // Why the last send did not deliver: the transport error, or the answer's status when it was not 2xx.
    // Empty after a 2xx answer. Lets a caller record the reason instead of a bare empty code.
    const std::optional<ErroHttp>& ultimaFalha() const { return falha_; }

private:
    void ConfigureHTTP();
    QString postar(RequisicaoHttp requisicao);

    QString FToken;
    QString endpoint_;
    Avisos& avisos_;
    ClienteHttp FHTTP;
    CabecalhosHttp cabecalhosPadrao_;
    std::optional<ErroHttp> falha_;
};

} // namespace talvora
