#include "console/PainelTeste.h"
#include "console/ConsoleTeste.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;

namespace {

// What "Teste" sends: the test text trimmed, with its CR LF breaks, emoji and the no-break space.
const QByteArray kTextoEnviado = "Esta \xc3\xa9 uma mensagem de teste, se voc\xc3\xaa recebeu \xf0\x9f\x98\x8a \r\n"
                                 "\xc3\xa9 porque deu certo \xf0\x9f\x98\x8d. \r\n"
                                 "*Pode usar negrito* e qualquer outro \r\n"
                                 "comando nativo do\xc2\xa0WhatsApp";

struct PainelTesteTest : ::testing::Test {
    std::unique_ptr<teste::ConsoleTeste> c;
    PainelTeste* painel = nullptr;
    void abrir(const QString& gateway = QStringLiteral("2")) {
        c = std::make_unique<teste::ConsoleTeste>(gateway);
        c->janela.show();
        c->janela.alternarTesteManual();
        c->janela.BtnTesteManual()->click();
        painel = c->janela.PnlTestar();
    }
    // Clicks and waits for the background work to end.
    void clicarEsperar(QPushButton* botao) {
        QSignalSpy fim(painel, &PainelTeste::concluido);
        botao->click();
        ASSERT_TRUE(fim.wait(10000));
    }
};

TEST_F(PainelTesteTest, TestSendCarriesTheTestTextByteForByteAndShowsTheAnswer) {
    abrir();
    ASSERT_TRUE(painel->isVisible());
    EXPECT_EQ(painel->pos(), QPoint(120, 3));
    EXPECT_EQ(painel->size(), QSize(476, 369));
    c->s.gateway.enfileirar(
        {201, R"({"key":{"remoteJid":"558299990000@s.whatsapp.net","fromMe":true,"id":"ABC123"}})"});
    QTest::mouseDClick(painel->EdtFone(), Qt::LeftButton);
    EXPECT_EQ(painel->EdtFone()->text(), teste::ConsoleTeste::kFoneTeste);
    clicarEsperar(painel->BtnTeste());

    ASSERT_EQ(c->s.gateway.recebidas().size(), 1);
    const auto req = c->s.gateway.ultima();
    EXPECT_EQ(req.alvo, "/message/sendText/loja");
    const auto corpo = nlohmann::json::parse(req.corpo.toStdString());
    EXPECT_EQ(QByteArray::fromStdString(corpo.at("text").get<std::string>()), kTextoEnviado);
    EXPECT_EQ(painel->MmRetorno()->toPlainText(), QStringLiteral("ABC123"));
    EXPECT_TRUE(painel->BtnTeste()->isEnabled());
}

TEST_F(PainelTesteTest, BlankPhoneOrMessageSendsNothingAndLeavesTheReturnAlone) {
    abrir();
    painel->MmRetorno()->setPlainText(QStringLiteral("anterior"));
    painel->EdtFone()->setText(QStringLiteral("5582988887777"));
    painel->MmMsg()->setPlainText(QStringLiteral("  \n\t "));
    clicarEsperar(painel->BtnTeste());
    painel->EdtFone()->setText(QStringLiteral("   "));
    painel->MmMsg()->setPlainText(QStringLiteral("oi"));
    clicarEsperar(painel->BtnTeste());
    clicarEsperar(painel->BtnExisteWhats());
    EXPECT_TRUE(c->s.gateway.recebidas().isEmpty());
    EXPECT_EQ(painel->MmRetorno()->toPlainText(), QStringLiteral("anterior"));
    painel->BtnFechar()->click();
    EXPECT_FALSE(painel->isVisible());
}

TEST_F(PainelTesteTest, NumberCheckShowsCompactJsonOrTheClientsError) {
    abrir();
    c->s.gateway.enfileirar({200, "[ {\"exists\" : true, \"jid\" : \"5582988887777@s.whatsapp.net\", "
                                  "\"number\" : \"5582988887777\"} ]"});
    painel->EdtFone()->setText(QStringLiteral("5582988887777"));
    clicarEsperar(painel->BtnExisteWhats());
    EXPECT_EQ(painel->MmRetorno()->toPlainText(),
              QStringLiteral(R"([{"exists":true,"jid":"5582988887777@s.whatsapp.net","number":"5582988887777"}])"));
    EXPECT_EQ(c->s.gateway.ultima().alvo, "/chat/whatsappNumbers/loja");

    c->s.gateway.enfileirar({401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"});
    clicarEsperar(painel->BtnExisteWhats());
    const QString erro = painel->MmRetorno()->toPlainText();
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.startsWith(QLatin1Char('[')));
}

TEST_F(PainelTesteTest, TicketSystemTestSendsTheFile) {
    abrir(QStringLiteral("1"));
    QTemporaryDir pasta;
    const QString arquivo = teste::gravarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-1.4 teste");
    c->s.gateway.enfileirar({200, R"({"ok":true})"});
    painel->EdtFone()->setText(QStringLiteral("5582988887777"));
    painel->EdtNomeArquivo()->setText(arquivo);
    painel->MmRetorno()->setPlainText(QStringLiteral("anterior"));
    clicarEsperar(painel->BtnTeste());
    ASSERT_EQ(c->s.gateway.recebidas().size(), 1);
    const auto req = c->s.gateway.ultima();
    EXPECT_TRUE(req.alvo.startsWith("/tickets")) << req.alvo.toStdString();
    EXPECT_TRUE(req.cabecalho("Content-Type").startsWith("multipart/form-data"))
        << req.cabecalho("Content-Type").toStdString();
    EXPECT_TRUE(req.corpo.contains("%PDF-1.4 teste"));
    EXPECT_EQ(painel->MmRetorno()->toPlainText(), QStringLiteral("anterior"));
}

} // namespace
