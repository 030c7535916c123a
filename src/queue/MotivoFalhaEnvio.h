#pragma once

#include <QString>
#include <exception>

namespace talvora {

// A short Portuguese reason for a delivery that failed, fit for the failed row's error text: the HTTP status
// with the server's own message, "tempo esgotado", or the error's message.
QString motivoFalhaEnvio(const std::exception& erro);

} // namespace talvora
