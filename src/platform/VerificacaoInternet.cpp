/*
 * Builds an HTTPS URL from an address and checks reachability by having libcurl open only a TLS
 * connection, using one timeout for both the connection and the whole call.
 */
#include "platform/VerificacaoInternet.h"

#include <curl/curl.h>
#include <memory>

namespace talvora {

QString urlDoEndereco(const QString& endereco, bool https) {
    QString host = endereco.trimmed();
    for (const auto prefixo : {"https://", "http://"})
        if (host.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive))
            host = host.mid(qsizetype(strlen(prefixo)));
    if (host.isEmpty())
        return {};
    return (https ? QStringLiteral("https://") : QStringLiteral("http://")) + host +
           (host.contains(QLatin1Char('/')) ? QString() : QStringLiteral("/"));
}

bool internetAcessivel(const QString& endereco, int timeoutMs) {
    const QByteArray url = urlDoEndereco(endereco, true).toUtf8();
    if (url.isEmpty())
        return false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return false;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // TLS 1.2 is the lowest version accepted.
    curl_easy_setopt(curl.get(), CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

} // namespace talvora
