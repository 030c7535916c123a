/*
 * Exercises the manual test panel opened from the main window. Each test builds a fresh console
 * with a chosen gateway option and opens the panel. It then queues fake gateway replies, clicks a
 * panel button and waits for the panel's concluido signal before reading MmRetorno and the
 * requests the fake gateway received. Buttons are named through member-function pointers, so one
 * table of cases can drive either button. Input refused locally must reach no gateway, and option
 * 1 sends the file as multipart.
 */
#include "console/PainelTeste.h"
#include "console/ConsoleTeste.h"

#include <QDir>
#include <QFileDialog>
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
    // Held by pointer because the gateway option is a constructor argument that each test chooses.
    std::unique_ptr<teste::ConsoleTeste> c;
    PainelTeste* painel = nullptr;
    // Option 2 unless a test asks otherwise. The panel is fetched only after the window is shown,
    // the toggle is called and the button is clicked.
    void abrir(const QString& gateway = QStringLiteral("2")) {
        c = std::make_unique<teste::ConsoleTeste>(gateway);
        c->janela.show();
        c->janela.alternarTesteManual();
        c->janela.BtnTesteManual()->click();
        painel = c->janela.PnlTestar();
    }
    // Clicks and waits for the background work to end.
    void clicarEsperar(QPushButton* botao) {
        // The spy is created before the click so that a finish signalled during the click is not
        // missed.
        QSignalSpy fim(painel, &PainelTeste::concluido);
        botao->click();
        // Gives the background work at most 10 s. An ASSERT inside a void helper returns from the
        // helper only, so the calling test carries on.
        ASSERT_TRUE(fim.wait(10000));
    }
};

TEST_F(PainelTesteTest, TestSendCarriesTheTestTextByteForByteAndShowsTheAnswer) {
    abrir();
    ASSERT_TRUE(painel->isVisible());
    // The panel's fixed position and size inside the window are part of what is checked.
    EXPECT_EQ(painel->pos(), QPoint(120, 3));
    EXPECT_EQ(painel->size(), QSize(476, 369));
    // Reply for the single send, queued before the click that uses it.
    c->s.gateway.enfileirar(
        {201, R"({"key":{"remoteJid":"558299990000@s.whatsapp.net","fromMe":true,"id":"ABC123"}})"});
    // A double click on the phone field fills it with the fixture's test number.
    QTest::mouseDClick(painel->EdtFone(), Qt::LeftButton);
    EXPECT_EQ(painel->EdtFone()->text(), teste::ConsoleTeste::kFoneTeste);
    clicarEsperar(painel->BtnTeste());

    ASSERT_EQ(c->s.gateway.recebidas().size(), 1);
    const auto req = c->s.gateway.ultima();
    EXPECT_EQ(req.alvo, "/message/sendText/loja");
    const auto corpo = nlohmann::json::parse(req.corpo.toStdString());
    // Compared as bytes, so any change to the line breaks, trimming or special characters fails
    // the test.
    EXPECT_EQ(QByteArray::fromStdString(corpo.at("text").get<std::string>()), kTextoEnviado);
    // The id reported is the key.id from the 201 reply.
    EXPECT_EQ(painel->MmRetorno()->toPlainText(),
              QStringLiteral("Mensagem aceita pelo gateway. Id da mensagem: ABC123"));
    // The button is enabled again once the work ends.
    EXPECT_TRUE(painel->BtnTeste()->isEnabled());
}

TEST_F(PainelTesteTest, WhatTheQueueWouldRefuseIsRefusedWithItsReasonAndNothingIsSent) {
    abrir();
    QTemporaryDir pasta;
    // Each case sets phone, message and file, chooses the button to click and gives the exact
    // reply expected.
    const struct {
        const char* fone;
        const char* mensagem;
        QString arquivo;
        QPushButton* (PainelTeste::*botao)() const;
        QString retorno;
    } casos[] = {
        {"5582988887777", "  \n\t ", {}, &PainelTeste::BtnTeste, QStringLiteral("Informe a mensagem.")},
        {"   ", "oi", {}, &PainelTeste::BtnTeste, QStringLiteral("Informe o número de telefone.")},
        {"   ", "oi", {}, &PainelTeste::BtnExisteWhats, QStringLiteral("Informe o número de telefone.")},
        {"55 82 9888O-7777",
         "oi",
         {},
         &PainelTeste::BtnTeste,
         QStringLiteral("Erro número inválido: 55 82 9888O-7777")},
        {"55829888x7777",
         "oi",
         {},
         &PainelTeste::BtnExisteWhats,
         QStringLiteral("Erro número inválido: 55829888x7777")},
        {"5582988887777", "oi", pasta.filePath(QStringLiteral("falta.pdf")), &PainelTeste::BtnTeste,
         QStringLiteral("Arquivo não encontrado: ") + pasta.filePath(QStringLiteral("falta.pdf"))},
    };
    for (const auto& caso : casos) {
        // Reply cleared so that each case reads only its own text.
        painel->MmRetorno()->clear();
        painel->EdtFone()->setText(QString::fromUtf8(caso.fone));
        painel->MmMsg()->setPlainText(QString::fromUtf8(caso.mensagem));
        painel->EdtNomeArquivo()->setText(caso.arquivo);
        // The getter is called through the pointer on this panel to get the button to click.
        clicarEsperar((painel->*caso.botao)());
        EXPECT_EQ(painel->MmRetorno()->toPlainText(), caso.retorno) << caso.fone;
    }
    // None of the six cases reached the gateway.
    EXPECT_TRUE(c->s.gateway.recebidas().isEmpty());
    painel->BtnFechar()->click();
    EXPECT_FALSE(painel->isVisible());
}

TEST_F(PainelTesteTest, NumberCheckAndFailuresAreToldInWords) {
    abrir();
    // The gateway address as the messages print it: a trailing slash is removed if present.
    const QString onde = QString::fromUtf8(c->s.gateway.url("")).chopped(c->s.gateway.url("").endsWith('/') ? 1 : 0);
    painel->EdtFone()->setText(QStringLiteral("5582988887777"));
    painel->MmMsg()->setPlainText(QStringLiteral("oi"));
    const struct {
        teste::RespostaFalsa resposta;
        QPushButton* (PainelTeste::*botao)() const;
        QString retorno;
    } casos[] = {
        {{200, "[ {\"exists\" : true, \"jid\" : \"5582988887777@s.whatsapp.net\", \"number\" : \"5582988887777\"} ]"},
         &PainelTeste::BtnExisteWhats,
         QStringLiteral("O número 5582988887777 tem WhatsApp (5582988887777@s.whatsapp.net).")},
        {{200, R"([{"exists":false,"jid":"5582988887777@s.whatsapp.net","number":"5582988887777"}])"},
         &PainelTeste::BtnExisteWhats,
         QStringLiteral("Erro número sem WhatsApp: 5582988887777")},
        {{401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
         &PainelTeste::BtnExisteWhats,
         QStringLiteral("Erro: O gateway em %1 recusou a chave de acesso (Token) (HTTP 401): Unauthorized.").arg(onde)},
        {{500, "<html>erro</html>", "text/html"},
         &PainelTeste::BtnTeste,
         QStringLiteral("Erro: O gateway em %1 teve um erro interno (HTTP 500).").arg(onde)},
    };
    for (const auto& caso : casos) {
        // One reply queued per click, in case order.
        c->s.gateway.enfileirar(caso.resposta);
        clicarEsperar((painel->*caso.botao)());
        EXPECT_EQ(painel->MmRetorno()->toPlainText(), caso.retorno);
    }
    // The last request comes from the send case that got the 500, so the send went to sendText on
    // the instance loja.
    EXPECT_EQ(c->s.gateway.ultima().alvo, "/message/sendText/loja");
    // The failure is also written to the main window's log.
    EXPECT_TRUE(c->janela.MmLog()->toPlainText().contains(QStringLiteral("teve um erro interno (HTTP 500)")));
}

TEST_F(PainelTesteTest, TheFilePickerFillsTheFileName) {
    abrir();
    QTemporaryDir pasta;
    const QString arquivo = teste::gravarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-1.4 teste");
    painel->BtnEscolherArquivo()->click();
    // The dialog is found by object name among the window's children.
    auto* dialogo = c->janela.findChild<QFileDialog*>(QStringLiteral("escolhaArquivo"));
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(dialogo->isVisible());
    dialogo->selectFile(arquivo);
    static_cast<QDialog*>(dialogo)->accept(); // the operator's "Open"
    // The field holds the chosen path in native separators.
    EXPECT_EQ(painel->EdtNomeArquivo()->text(), QDir::toNativeSeparators(arquivo));
}

TEST_F(PainelTesteTest, TicketSystemTestSendsTheFile) {
    // Option 1 sends to a /tickets target as multipart.
    abrir(QStringLiteral("1"));
    QTemporaryDir pasta;
    const QString arquivo = teste::gravarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-1.4 teste");
    c->s.gateway.enfileirar({200, R"({"ok":true})"});
    painel->EdtFone()->setText(QStringLiteral("5582988887777"));
    painel->EdtNomeArquivo()->setText(arquivo);
    // Earlier text in the reply field stays after a successful send on this path.
    painel->MmRetorno()->setPlainText(QStringLiteral("anterior"));
    clicarEsperar(painel->BtnTeste());
    ASSERT_EQ(c->s.gateway.recebidas().size(), 1);
    const auto req = c->s.gateway.ultima();
    EXPECT_TRUE(req.alvo.startsWith("/tickets")) << req.alvo.toStdString();
    EXPECT_TRUE(req.cabecalho("Content-Type").startsWith("multipart/form-data"))
        << req.cabecalho("Content-Type").toStdString();
    // The file's bytes travel in the request body.
    EXPECT_TRUE(req.corpo.contains("%PDF-1.4 teste"));
    EXPECT_EQ(painel->MmRetorno()->toPlainText(), QStringLiteral("anterior"));
}

} // namespace
