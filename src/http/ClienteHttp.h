#pragma once

#include "http/ErroHttp.h"
#include "http/OpcoesHttp.h"
#include "http/RequisicaoHttp.h"

namespace talvora {

// Blocking HTTP(S) over libcurl: TLS 1.2 or later with verified certificates, finite time-outs.
// Any status comes back as a response; only a request that did not complete throws ErroHttp (status 0).
// Nothing here logs, so credentials in headers never reach a log.
class ClienteHttp {
public:
    explicit ClienteHttp(OpcoesHttp opcoes = {}) : opcoes_(std::move(opcoes)) {}
    RespostaHttp executar(const RequisicaoHttp& requisicao) const;
    const OpcoesHttp& opcoes() const { return opcoes_; }

    // Must run once before any thread starts a request (the process entry points call it).
    static void iniciarGlobal();

private:
    OpcoesHttp opcoes_;
};

// "HTTP <status> <status text>: <body>": the error text of a response a caller treats as a failure.
ErroHttp erroDeStatus(const RespostaHttp& resposta);

} // namespace talvora
