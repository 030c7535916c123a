/*
 * Covers the webhook listener's TLS setup. One test creates a self-signed certificate with the
 * openssl program and posts an event over HTTPS, then sees plain HTTP fail on the same port. The
 * other points the configuration at files that do not exist and expects iniciar() to throw Erro.
 */
#include "webhook/MundoWebhook.h"

#include "comum/Erro.h"

#include <QProcess>
#include <QStandardPaths>

namespace talvora::teste {
namespace {

// With a certificate and its key the listener speaks only TLS: an event arrives over HTTPS, and plain HTTP
// gets no answer.
TEST(Https, ComCertificadoEChaveORecebimentoEPorTls) {
    // Without the openssl program no certificate can be made, so the test is skipped rather than
    // failed.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "no openssl program to make a certificate";
    QTemporaryDir pasta;
    const QString cert = pasta.filePath(QStringLiteral("cert.pem"));
    const QString chave = pasta.filePath(QStringLiteral("chave.pem"));
    ASSERT_EQ(QProcess::execute(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                          QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                                          QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert}),
              0);
    MundoWebhook m([&](ConfiguracaoWebhook& c) {
        c.certificado = cert;
        c.chavePrivada = chave;
    });
    httplib::SSLClient tls("127.0.0.1", m.servidor->porta());
    // Trusts only the generated certificate and verifies it, so the handshake succeeds only if the
    // listener presents that certificate.
    tls.set_ca_cert_path(cert.toLocal8Bit().constData());
    tls.enable_server_certificate_verification(true);
    const std::string corpo = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0")).dump();
    // The webhook path carries the secret kSegredo.
    auto r = tls.Post(("/webhook/" + kSegredo.toStdString()).c_str(), corpo, "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 1);

    httplib::Client claro("127.0.0.1", m.servidor->porta());
    // A 3-second read timeout, so the plain request fails soon instead of waiting on a listener
    // that never answers in clear text.
    claro.set_read_timeout(3, 0);
    EXPECT_FALSE(claro.Post(("/webhook/" + kSegredo.toStdString()).c_str(), corpo, "application/json"));
}

TEST(Https, CertificadoIlegivelRecusaAPartida) {
    RegistroAtividade registro;
    InstalacaoTemporaria inst;
    ConfiguracaoWebhook c;
    // Port 0 lets any free port be chosen.
    c.porta = 0;
    c.segredo = kSegredo;
    c.certificado = QStringLiteral("/nao/existe.pem");
    c.chavePrivada = QStringLiteral("/nao/existe.key");
    // Built directly so that iniciar() is called by the test itself and its Erro can be caught.
    ServidorWebhook s(c, inst.conexao.config(), {}, {}, {}, registro);
    EXPECT_THROW(s.iniciar(), Erro);
}

} // namespace
} // namespace talvora::teste
