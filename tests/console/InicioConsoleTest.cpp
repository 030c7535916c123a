/*
 * Exercises the console window's startup through iniciar over ServicoTalvora and OperacoesConsole.
 * The fixture stores encrypted service parameters in a temporary embedded installation, builds the
 * service, the operations and the window, shows the window, and stops the service in TearDown.
 * Tests cover the tray probe deciding whether the window hides, the restart flag, a missing
 * installation whose creation depends on the recorded answer, and a service lock held by another
 * connection that makes the window ask the program to end.
 */
#include "app/OperacoesConsole.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "app/ServicoTeste.h"
#include "console/TfrmPrincipalTL.h"
#include "db/TravaServico.h"
#include "support/InstalacaoTemporaria.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A window over a service that has not started yet, on an embedded installation.
struct InicioConsoleTest : ::testing::Test {
    teste::InstalacaoTemporaria inst;
    RegistroAtividade registro{nullptr, 0};
    teste::AvisosGravados avisos;
    Configuracao config;
    std::unique_ptr<ServicoTalvora> servico;
    std::unique_ptr<OperacoesConsole> operacoes;
    std::unique_ptr<TfrmPrincipalTL> janela;

    void SetUp() override {
        config.pastaDados = inst.pasta();
        config.verificarInternet = false;
        // The parameters below are encrypted with config.chaveCrypt, the same config later handed
        // to the service and the window.
        config.chaveCrypt = teste::ServicoTeste::kChave;
        // Stored before the service is built, so they are already in the database when iniciar
        // runs.
        ParametrosServico::gravar(inst.conexao, CifraConfiguracao(config.chaveCrypt),
                                  {QStringLiteral("2"),
                                   QStringLiteral("http://127.0.0.1:9"),
                                   QStringLiteral("k"),
                                   QStringLiteral("loja"),
                                   QStringLiteral("82"),
                                   {},
                                   {},
                                   false});
        // Built in this order because each later object takes the earlier ones by reference;
        // members are destroyed in reverse, so the window goes first.
        servico = std::make_unique<ServicoTalvora>(config, inst.conexao, registro, avisos, inst.relogio);
        operacoes = std::make_unique<OperacoesConsole>(*servico, inst.conexao, registro, avisos, inst.relogio);
        janela = std::make_unique<TfrmPrincipalTL>(*servico, *operacoes, inst.conexao, registro, avisos, config);
        janela->show();
    }
    // Stops the service while everything it uses still exists; inst, declared first, is destroyed
    // last.
    void TearDown() override { servico->parar(); }
};

TEST_F(InicioConsoleTest, TheEmbeddedInstallationOpensAtOnceAndTheWindowGoesToTheTray) {
    // The tray probe is replaced so the outcome does not depend on the desktop running the test.
    janela->definirSondaBandeja([] { return true; });
    janela->iniciar(false);
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    // The embedded installation needs no network chooser, so the opening timer stays idle.
    EXPECT_FALSE(janela->TimeAbertura.isActive()); // no chooser for the embedded data
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(janela->TrayIcon1()->isVisible());
    // A normal start writes no restart line to the log.
    EXPECT_FALSE(janela->MmLog()->toPlainText().contains(QStringLiteral("Reiniciada em: ")));
    EXPECT_TRUE(avisos.textos.isEmpty()) << avisos.textos.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InicioConsoleTest, WithoutATrayTheWindowStaysOpenAndNotMinimised) {
    // With no tray the window must stay visible, since there is nowhere to hide it; the log says
    // why.
    janela->definirSondaBandeja([] { return false; });
    janela->iniciar(false);
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_FALSE(janela->isMinimized());
    EXPECT_TRUE(janela->MmLog()->toPlainText().contains(QStringLiteral("Sem área de notificação")));
}

TEST(InicioSemInstalacao, TheWindowSaysWhatToRunOrCreatesTheInstallation) {
    // Runs once declining and once accepting creation; the question names the data folder and the
    // install command either way.
    for (const bool criar : {false, true}) {
        QTemporaryDir raiz;
        Configuracao config;
        config.arquivo = raiz.filePath(QStringLiteral("talvora.ini"));
        config.pastaDados = raiz.filePath(QStringLiteral("dados")); // never made
        config.verificarInternet = false;
        RegistroAtividade registro{nullptr, 0};
        teste::AvisosGravados avisos;
        avisos.resposta = criar;
        teste::RelogioFixo relogio;
        Conexao conexao(config.configConexao(), &relogio);
        ServicoTalvora servico(config, conexao, registro, avisos, relogio);
        OperacoesConsole operacoes(servico, conexao, registro, avisos, relogio);
        TfrmPrincipalTL janela(servico, operacoes, conexao, registro, avisos, config);
        janela.show();
        janela.iniciar(false);
        ASSERT_FALSE(avisos.textos.isEmpty());
        const QString pergunta = avisos.textos.first();
        EXPECT_TRUE(pergunta.contains(config.pastaDados)) << pergunta.toStdString();
        EXPECT_TRUE(pergunta.contains(QStringLiteral("voduda_talvorad --settings \"%1\" install").arg(config.arquivo)))
            << pergunta.toStdString();
        // The database file appears only when the answer was yes.
        EXPECT_EQ(QFile::exists(QDir(config.pastaDados).filePath(QStringLiteral("QN_Principal.db"))), criar);
        EXPECT_TRUE(janela.isVisible());
        const QString log = janela.MmLog()->toPlainText();
        EXPECT_TRUE(log.contains(criar ? QStringLiteral("Instalação embutida criada em")
                                       : QStringLiteral("Instalação embutida não criada; crie-a com: ")))
            << log.toStdString();
        servico.parar();
    }
}

TEST_F(InicioConsoleTest, TheRestartPathSaysSo) {
    janela->iniciar(true);
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    // The timestamp is compared with literal text, which relies on the installation's clock giving
    // a set time.
    EXPECT_TRUE(janela->MmLog()->toPlainText().startsWith(QStringLiteral("Reiniciada em: 14/12/2026 12:00:00")))
        << janela->MmLog()->toPlainText().toStdString();
}

TEST_F(InicioConsoleTest, AQueueHeldByAnotherServiceIsToldAndTheProgramEnds) {
    // A second connection to the same embedded files takes the service lock before the window
    // starts.
    Conexao outra(ConfigConexao::embutida(inst.pasta()));
    outra.abrir();
    TravaServico trava(outra);
    trava.adquirir();
    QSignalSpy encerrar(janela.get(), &TfrmPrincipalTL::encerrarPrograma);
    janela->iniciar(false);
    ASSERT_EQ(encerrar.count(), 1);
    // The window asks the program to end with code 1, tells the operator once, and the service
    // never reaches EmExecucao.
    EXPECT_EQ(encerrar[0][0].toInt(), 1);
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_NE(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    EXPECT_TRUE(janela->isVisible());
}

} // namespace
