#pragma once

#include "http/ErroHttp.h"
#include "http/OpcoesHttp.h"
#include "http/RequisicaoHttp.h"

class QIODevice;

namespace talvora {

// Blocking HTTP(S) over libcurl: TLS 1.2 or later with verified certificates, finite time-outs, bounded answers.
// Any status comes back as a response; only a request that did not complete throws ErroHttp (status 0), an
// answer longer than its limit included ("a resposta excedeu o limite de N bytes").
// Nothing here logs, so credentials in headers never reach a log.
class ClienteHttp {
public:
    explicit ClienteHttp(OpcoesHttp opcoes = {}) : opcoes_(std::move(opcoes)) {}
    // The body is kept in the response, up to limiteRespostaBytes.
    RespostaHttp executar(const RequisicaoHttp& requisicao) const;
    // The body is written to `destino` as it arrives, up to `limiteBytes`, and the response holds none; the
    // caller discards what was written when this throws or the status says so.
    RespostaHttp executar(const RequisicaoHttp& requisicao, QIODevice& destino, qint64 limiteBytes) const;
    const OpcoesHttp& opcoes() const { return opcoes_; }

    // Must run once before any thread starts a request (the process entry points call it).
    static void iniciarGlobal();

private:
    RespostaHttp transferir(const RequisicaoHttp& requisicao, QIODevice* destino, qint64 limiteBytes) const;

    OpcoesHttp opcoes_;
};

// "HTTP <status> <status text>: <body>", the body cut to its start: the error text of a response a caller
// treats as a failure. The error keeps the whole body.
ErroHttp erroDeStatus(const RespostaHttp& resposta);

} // namespace talvora
