/*
 * Builds the HTTPS listener from certificate and key file paths and checks that it is usable.
 */
#include "webhook/ServidorTls.h"

#include "comum/Erro.h"

#include <httplib.h>

namespace talvora {

std::unique_ptr<httplib::Server> servidorTls(const QString& certificado, const QString& chavePrivada) {
    // The toLocal8Bit temporaries live until the constructor returns, so their pointers stay valid
    // during it.
    auto ssl = std::make_unique<httplib::SSLServer>(certificado.toLocal8Bit().constData(),
                                                    chavePrivada.toLocal8Bit().constData());
    if (!ssl->is_valid())
        throw Erro(QStringLiteral("Webhook: certificado %1 ou chave %2 ilegível").arg(certificado, chavePrivada));
    return ssl;
}

} // namespace talvora
