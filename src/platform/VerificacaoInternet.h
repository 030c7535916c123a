#pragma once

#include <QString>

namespace talvora {

// The internet watch's probe: opens (and closes) a TLS connection to the HTTPS form of an address, forcing
// a real connection as the system check with FLAG_ICC_FORCE_CONNECTION does. No request is sent.
bool internetAcessivel(const QString& endereco, int timeoutMs);

// "https://host/" or "http://host/" from an address given with or without a scheme.
QString urlDoEndereco(const QString& endereco, bool https);

} // namespace talvora
