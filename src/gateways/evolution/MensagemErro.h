#pragma once

#include "http/ErroHttp.h"

#include <exception>

namespace talvora {

// The message of any error an operation turns into its error text: ours as written, others as their text.
inline QString mensagemDe(const std::exception& e) {
    if (const auto* nosso = dynamic_cast<const Erro*>(&e))
        return nosso->mensagem();
    return QString::fromUtf8(e.what());
}

// The error text of a query that reports failures in an out-parameter: the prefix followed by the server's
// body when it answered with an error status, by the cause otherwise.
inline QString erroDeConsulta(const QString& prefixo, const std::exception& e) {
    const auto* http = dynamic_cast<const ErroHttp*>(&e);
    return prefixo + (http && !http->transporte() ? QString::fromUtf8(http->corpo()) : mensagemDe(e));
}

} // namespace talvora
