#pragma once

#include <QString>
#include <memory>

namespace httplib {
class Server;
}

namespace talvora {

// The listener's HTTPS server over the certificate and private key files. Throws Erro when they cannot be read,
// or where this build has no TLS for a listener (Windows: the listener serves HTTP behind the shop's TLS proxy).
std::unique_ptr<httplib::Server> servidorTls(const QString& certificado, const QString& chavePrivada);

} // namespace talvora
