#include "app/TextoFalhaGateway.h"
#include "http/ClienteHttp.h"
#include "http/ErroHttp.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// An address with a user, a password, a path and a key in its query: only scheme, host and port may show.
const QString kEndereco = QStringLiteral("https://loja:senha@gw.loja.com.br:8443/api/v2?apikey=SEGREDO");
const QString kOnde = QStringLiteral("https://gw.loja.com.br:8443");

TEST(TextoFalhaGateway, EveryUsualFailureReadsAsASentenceNamingTheGatewayAndNeverItsBody) {
    using T = ErroHttp::Transporte;
    const struct {
        ErroHttp erro;
        QString texto;
    } casos[] = {
        {ErroHttp(QStringLiteral("HTTP 401"), 401,
                  R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"),
         QStringLiteral("O gateway em %1 recusou a chave de acesso (Token) (HTTP 401): Unauthorized.")},
        {ErroHttp(
             QStringLiteral("HTTP 404"), 404,
             R"({"status":404,"error":"Not Found","response":{"message":["The \"loja\" instance does not exist"]}})"),
         QStringLiteral("O gateway em %1 não encontrou a instância ou o endereço pedido (HTTP 404): The \"loja\" "
                        "instance does not exist.")},
        // Messages that are not texts, an HTML page, an empty body: no quote at all.
        {ErroHttp(QStringLiteral("HTTP 400"), 400,
                  R"({"status":400,"error":"Bad Request","response":{"message":[{"exists":false,"number":"5582"}]}})"),
         QStringLiteral("O gateway em %1 recusou o pedido (HTTP 400).")},
        {ErroHttp(QStringLiteral("HTTP 502"), 502, "<html><body>Bad Gateway</body></html>"),
         QStringLiteral("O gateway em %1 teve um erro interno (HTTP 502).")},
        {ErroHttp(QStringLiteral("HTTP 429"), 429), QStringLiteral("O gateway em %1 pediu para esperar antes de novos "
                                                                   "envios (HTTP 429).")},
        {ErroHttp(QStringLiteral("x"), 0, {}, T::ConexaoRecusada),
         QStringLiteral("O gateway em %1 recusou a conexão: verifique se o serviço dele está no ar.")},
        {ErroHttp(QStringLiteral("x"), 0, {}, T::NomeNaoResolvido),
         QStringLiteral("O endereço do gateway %1 não foi encontrado: verifique o endereço configurado e a conexão "
                        "com a internet.")},
        {ErroHttp(QStringLiteral("x"), 0, {}, T::Tls),
         QStringLiteral("A conexão segura com o gateway em %1 falhou (certificado ou TLS).")},
        {ErroHttp(QStringLiteral("x"), 0, {}, T::TempoEsgotado),
         QStringLiteral("O gateway em %1 não respondeu a tempo.")},
        {ErroHttp(QStringLiteral("x"), 0, {}, T::ConexaoInterrompida),
         QStringLiteral("A conexão com o gateway em %1 caiu antes da resposta.")},
    };
    for (const auto& c : casos) {
        const QString texto = textoFalhaGateway(c.erro, kEndereco);
        EXPECT_EQ(texto, c.texto.arg(kOnde)) << c.erro.status();
        for (const char* segredo : {"senha", "SEGREDO", "/api/v2", "{"})
            EXPECT_FALSE(texto.contains(QLatin1String(segredo))) << texto.toStdString();
    }
    // Not a gateway's failure: its own text.
    EXPECT_EQ(textoFalhaGateway(Erro(QStringLiteral("Arquivo não encontrado: /x")), kEndereco),
              QStringLiteral("Arquivo não encontrado: /x"));
}

TEST(TextoFalhaGateway, ARealRefusedConnectionIsToldAsSuch) {
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const QString endereco = QStringLiteral("http://127.0.0.1:%1").arg(livre.serverPort());
    livre.close(); // nobody listens there now
    RequisicaoHttp pedido;
    pedido.metodo = "GET";
    pedido.url = endereco + QStringLiteral("/instance/connectionState/loja");
    try {
        ClienteHttp().executar(pedido);
        FAIL() << "a closed port answered";
    } catch (const ErroHttp& e) {
        EXPECT_EQ(
            textoFalhaGateway(e, endereco),
            QStringLiteral("O gateway em %1 recusou a conexão: verifique se o serviço dele está no ar.").arg(endereco));
    }
}

} // namespace
