/*
 * Builds the requests for one Evolution instance, sends each with a new client made from the
 * stored options, and checks the answers. The send path runs postarNaInstancia, then
 * executarComSucesso, then executar. enviarMensagem then reads the message id from the body.
 */
#include "gateways/evolution/ChamadaEvolution.h"

#include "gateways/evolution/IdMensagem.h"
#include "http/RespostaIlegivel.h"

#include <QUrl>

namespace talvora {

QString ChamadaEvolution::urlDaInstancia(const QString& caminho) const {
    // toPercentEncoding leaves only unreserved ASCII characters unencoded, so the result is ASCII
    // and fromLatin1 is exact.
    return urlBase_ + caminho + QString::fromLatin1(QUrl::toPercentEncoding(nomeInstancia_));
}

RequisicaoHttp ChamadaEvolution::requisicao(QByteArray metodo, QString url) const {
    RequisicaoHttp r;
    r.metodo = std::move(metodo);
    r.url = std::move(url);
    if (!chave_.isEmpty())
        r.cabecalhos.emplace_back("apikey", chave_.toUtf8());
    return r;
}

RequisicaoHttp ChamadaEvolution::requisicaoJson(QByteArray metodo, QString url, CorpoJson corpo) const {
    RequisicaoHttp r = requisicao(std::move(metodo), std::move(url));
    r.cabecalhos.emplace_back("Content-Type", "application/json");
    r.corpo = std::move(corpo).trechos();
    return r;
}

RespostaHttp ChamadaEvolution::executar(const RequisicaoHttp& requisicao) const {
    // A new client per call, so no connection state is shared between requests or threads.
    return ClienteHttp(opcoes_).executar(requisicao);
}

RespostaHttp ChamadaEvolution::executarComSucesso(const RequisicaoHttp& requisicao) const {
    RespostaHttp resposta = executar(requisicao);
    if (!resposta.sucesso())
        throw erroDeStatus(resposta);
    return resposta;
}

RespostaHttp ChamadaEvolution::postarNaInstancia(const QString& caminho, CorpoJson corpo) const {
    return executarComSucesso(requisicaoJson("POST", urlDaInstancia(caminho), std::move(corpo)));
}

QString ChamadaEvolution::enviarMensagem(const QString& caminho, CorpoJson corpo) const {
    // The status is checked first, so a failing status throws ErroHttp before the id is looked
    // for.
    const RespostaHttp resposta = postarNaInstancia(caminho, std::move(corpo));
    const std::optional<QString> id = idMensagemDaResposta(resposta.corpo);
    if (!id || !idMensagemUtilizavel(*id))
        throw RespostaIlegivel(resposta.status);
    return *id;
}

} // namespace talvora
