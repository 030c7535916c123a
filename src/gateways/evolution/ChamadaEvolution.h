#pragma once

#include "gateways/evolution/CorpoJson.h"
#include "http/ClienteHttp.h"

#include <QString>

namespace talvora {

// The key an operation sends in the `apikey` header.
enum class ChaveEvolution {
    Instancia, // `ChaveApi`: every operation on the instance
    Global,    // `GlobalAPI`: managing instances as a whole
};

// How every request to the Evolution API server is made, over the component's settings as they were when
// the operation started (a background thread may keep using it while the properties change).
// Each request uses a client of its own; nothing is retried; nothing here logs, so the key stays out of logs
// and error texts.
class ChamadaEvolution {
public:
    ChamadaEvolution(QString urlBase, QString nomeInstancia, QString chave, OpcoesHttp opcoes)
        : urlBase_(std::move(urlBase)), nomeInstancia_(std::move(nomeInstancia)), chave_(std::move(chave)),
          opcoes_(std::move(opcoes)) {}

    // `EvolutionApiURL` + caminho + `NomeInstancia`, joined with nothing in between. The name travels as one
    // path segment: characters that would change the path (" ", "/", "?", "#", "%") are percent-encoded.
    QString urlDaInstancia(const QString& caminho) const;
    // `EvolutionApiURL` + caminho, the path (and any query string) unchanged.
    QString url(const QString& caminho = {}) const { return urlBase_ + caminho; }

    // A request with the `apikey` header, left out when the key is empty.
    RequisicaoHttp requisicao(QByteArray metodo, QString url) const;
    // The same with the content type "application/json" and the body's pieces.
    RequisicaoHttp requisicaoJson(QByteArray metodo, QString url, CorpoJson corpo) const;

    // Any status comes back; ErroHttp when the server was not reached or the request did not complete.
    RespostaHttp executar(const RequisicaoHttp& requisicao) const;
    // As executar, and a status outside the success range becomes ErroHttp with the status code, the
    // status text and the response body.
    RespostaHttp executarComSucesso(const RequisicaoHttp& requisicao) const;

    // POST of a JSON body to urlDaInstancia(caminho), status checked: what most message operations do.
    RespostaHttp postarNaInstancia(const QString& caminho, CorpoJson corpo) const;
    // Posts a message body and reads the id of the sent message from the answer. A success status without an
    // id that can be kept (idMensagemUtilizavel) throws RespostaIlegivel: the server took the message, so the
    // caller must not take it for a plain failure.
    QString enviarMensagem(const QString& caminho, CorpoJson corpo) const;

    // For an operation that sets time limits of its own.
    OpcoesHttp& opcoes() { return opcoes_; }

private:
    QString urlBase_;
    QString nomeInstancia_;
    QString chave_;
    OpcoesHttp opcoes_;
};

} // namespace talvora
