#include "webhook/ServidorTls.h"

#include "comum/Erro.h"

#include <httplib.h>

namespace talvora {

// The Windows build's HTTP library has no TLS server (no OpenSSL there): refuse the setting rather than listen in
// the clear on a port the operator believes encrypted.
std::unique_ptr<httplib::Server> servidorTls(const QString&, const QString&) {
    throw Erro(QStringLiteral("Webhook: HTTPS no próprio serviço não está disponível no Windows; deixe Certificado e "
                              "ChavePrivada vazios e use um proxy TLS à frente do serviço"));
}

} // namespace talvora
