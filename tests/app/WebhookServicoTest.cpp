#include "app/ServicoTeste.h"

#include <QTcpServer>
#include <httplib.h>

namespace talvora::teste {
namespace {

// The service runs the listener once it is started when [Webhook] Porta is set, with its own connection, and
// stops it in parar(); a received message then waits for the interpreter like any received row.
TEST(WebhookServico, OuvinteIniciaComOServicoGravaPelaPropriaConexaoEParaComEle) {
    int porta = 0;
    {
        // A free port: bound, read, released.
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
        porta = livre.serverPort();
    }
    ServicoTeste t(QStringLiteral("2"), [porta](Configuracao& c) {
        c.webhook.porta = porta;
        c.webhook.segredo = QStringLiteral("segredo-do-servico-1");
        c.webhook.instancias = {{QStringLiteral("loja"), QStringLiteral("1")}};
    });
    ASSERT_NE(t.servico->webhook(), nullptr);
    nlohmann::json corpo = {{"event", "messages.upsert"},
                            {"instance", "loja"},
                            {"data",
                             {{"key", {{"remoteJid", "5582999990000@s.whatsapp.net"}, {"fromMe", false}, {"id", "W1"}}},
                              {"pushName", "Ana"},
                              {"message", {{"conversation", "SALDO"}}}}}};
    httplib::Client c("127.0.0.1", porta);
    auto r = c.Post("/webhook/segredo-do-servico-1/messages-upsert", corpo.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(t.inst
                  .valor(QStringLiteral("Select Fone_Contato || '|' || Mensagem || '|' || Interpretar From "
                                        "QN_Principal.QN_Whatsapp_Fila Where ID_Msg_Recebida = 'W1'"))
                  .toString(),
              QStringLiteral("5582999990000@c.us|SALDO|1"));

    t.servico->parar();
    EXPECT_EQ(t.servico->webhook(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.atividade.linhas.contains(QStringLiteral("Webhook: parado")));
    EXPECT_FALSE(httplib::Client("127.0.0.1", porta).Post("/webhook/x", "{}", "application/json"));
}

} // namespace
} // namespace talvora::teste
