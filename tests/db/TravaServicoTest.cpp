#include "db/TravaServico.h"
#include "comum/Erro.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

const char* const kPastaDoAjudante = "TALVORA_TESTE_PASTA_TRAVA";

// The second process of the tests below is this program started with the variable set: before any test
// runs it takes the lock on the folder it is given, says so, and holds it until it is killed.
[[maybe_unused]] const bool kAjudante = [] {
    const QString pasta = qEnvironmentVariable(kPastaDoAjudante);
    if (pasta.isEmpty())
        return false;
    Conexao conexao(ConfigConexao::embutida(pasta));
    TravaServico trava(conexao);
    trava.adquirir();
    printf("travada\n");
    fflush(stdout);
    QThread::sleep(60);
    std::_Exit(0);
}();

struct TravaEmbutida : ::testing::Test {
    QTemporaryDir pasta;
    Conexao conexao{ConfigConexao::embutida(pasta.path())};
    QProcess ajudante;

    void iniciarAjudante() {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QLatin1String(kPastaDoAjudante), pasta.path());
        ajudante.setProcessEnvironment(ambiente);
        ajudante.start(QCoreApplication::applicationFilePath(), {});
        while (!ajudante.readAllStandardOutput().contains("travada"))
            ASSERT_TRUE(ajudante.waitForReadyRead(20000)) << "the second process did not take the lock";
    }
    void TearDown() override {
        ajudante.kill();
        ajudante.waitForFinished(5000);
    }
};

TEST_F(TravaEmbutida, ASecondHolderInTheSameProcessIsRefused) {
    TravaServico primeira(conexao);
    primeira.adquirir();
    EXPECT_TRUE(primeira.manter());
    Conexao outra(ConfigConexao::embutida(pasta.path()));
    TravaServico segunda(outra);
    EXPECT_THROW(segunda.adquirir(), Erro);
    EXPECT_FALSE(segunda.manter());
}

TEST_F(TravaEmbutida, AnotherProcessHoldingTheLockIsNamedInTheRefusal) {
    iniciarAjudante();
    TravaServico trava(conexao);
    try {
        trava.adquirir();
        FAIL() << "took a lock another process holds";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::number(ajudante.processId()))) << e.what();
    }
}

TEST_F(TravaEmbutida, TheLockOfACrashedHolderIsTakenOver) {
    iniciarAjudante();
    ajudante.kill(); // no chance to release anything
    ASSERT_TRUE(ajudante.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(TravaServico::arquivoTrava(conexao.config())));
    TravaServico trava(conexao);
    EXPECT_NO_THROW(trava.adquirir());
    EXPECT_TRUE(trava.manter());
}

TEST_F(TravaEmbutida, ReleasedWhenTheHolderEnds) {
    {
        TravaServico primeira(conexao);
        primeira.adquirir();
    }
    TravaServico segunda(conexao);
    EXPECT_NO_THROW(segunda.adquirir());
}

} // namespace
