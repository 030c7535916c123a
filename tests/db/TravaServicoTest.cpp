#include "db/TravaServico.h"
#include "comum/Erro.h"
#include "support/ServidorTdsFalso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// Which services may share one embedded queue, the first holding its lock while the second starts: a service of
// the whole queue ("") excludes every other; services of different sessions run side by side; a session has one
// sender, whatever trailing blanks or case its name is written with (SQL Server compares names so).
TEST_F(TravaEmbutida, ServicesOfDifferentSessionsShareTheQueueAndEachRowHasOneSender) {
    const struct Caso {
        const char* primeira;
        const char* segunda;
        const char* recusa; // part of the second's refusal; none: it runs
    } casos[] = {
        {"2", "3", nullptr},
        {"2", "2", "Outro serviço já envia a sessão 2 da fila de"},
        {"a", "A ", "Outro serviço já envia a sessão a da fila de"},
        {"", "2", "Outro serviço já envia toda a fila de"},
        {"2", "", "Outro serviço já envia a sessão 2 da fila de"},
        {"../2", "../2", "Outro serviço já envia a sessão ../2 da fila de"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.primeira) + " then " + c.segunda);
        TravaServico primeira(conexao, QString::fromUtf8(c.primeira));
        primeira.adquirir();
        EXPECT_TRUE(TravaServico::emUso(conexao)) << "the status command sees a service of one session too";
        Conexao outra(ConfigConexao::embutida(pasta.path()));
        TravaServico segunda(outra, QString::fromUtf8(c.segunda));
        if (!c.recusa) {
            EXPECT_NO_THROW(segunda.adquirir());
            EXPECT_TRUE(segunda.manter());
            continue;
        }
        try {
            segunda.adquirir();
            ADD_FAILURE() << "both took the same rows";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.recusa))) << e.what();
        }
        EXPECT_FALSE(segunda.manter());
        EXPECT_TRUE(primeira.manter()) << "a refused service must not take the holder's lock away";
    }
    // A session's lock file stays in the data folder whatever its name holds; none is left once all ended.
    EXPECT_EQ(QFileInfo(TravaServico::arquivoTravaSessao(conexao.config(), QStringLiteral("../2"))).absolutePath(),
              QDir(pasta.path()).absolutePath());
    EXPECT_FALSE(TravaServico::emUso(conexao));
}

// Services that share a queue queue each sale once: one of them runs the sales-event schedulers.
TEST_F(TravaEmbutida, TheSchedulersRunInOneServiceOnly) {
    TravaServico fila(conexao, QStringLiteral("1"));
    fila.adquirir();
    TravaServico primeira(conexao, TravaServico::Agendadores{});
    EXPECT_NO_THROW(primeira.adquirir()) << "apart from the queue's locks";
    Conexao outra(ConfigConexao::embutida(pasta.path()));
    TravaServico segunda(outra, TravaServico::Agendadores{});
    try {
        segunda.adquirir();
        ADD_FAILURE() << "two services run the schedulers";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Outro serviço já agenda as mensagens de vendas")))
            << e.what();
    }
}

TEST_F(TravaEmbutida, ReleasedWhenTheHolderEnds) {
    {
        TravaServico primeira(conexao);
        primeira.adquirir();
    }
    TravaServico segunda(conexao);
    EXPECT_NO_THROW(segunda.adquirir());
}

// SQL Server, through the real ODBC driver to a loopback peer that answers the lock statement: a session's service
// holds the queue's lock shared and its session's own exclusively, the session's name bound, and a refusal says
// which kind of service holds the rows.
TEST(TravaSqlServer, ASessionsServiceLocksItsSessionAndARefusalSaysWhoHoldsTheRows) {
    const struct Caso {
        int resposta;
        const char* recusa; // part of the refusal; none: granted
    } casos[] = {
        {0, nullptr},
        {1, "Outro serviço já envia toda a fila deste servidor"},
        {2, "Outro serviço já envia a sessão 2 da fila deste servidor (trava de aplicação "
            "'Voduda_Talvora.QN_Whatsapp_Fila.Sessao.2' em QN_Principal)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        teste::ServidorTdsFalso servidor(teste::ServidorTdsFalso::Modo::Atende, {},
                                         {{QStringLiteral("sp_getapplock"), c.resposta}});
        Conexao conexao(servidor.config());
        conexao.abrir();
        TravaServico trava(conexao, QStringLiteral("2 "));
        if (c.recusa) {
            try {
                trava.adquirir();
                ADD_FAILURE() << "granted";
            } catch (const Erro& e) {
                EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.recusa))) << e.what();
            }
        } else {
            EXPECT_NO_THROW(trava.adquirir());
            EXPECT_TRUE(trava.manter());
        }
        QList<teste::PedidoTds> travas;
        for (const teste::PedidoTds& p : servidor.pedidos())
            if (p.texto.contains(QLatin1String("sp_getapplock")))
                travas << p;
        ASSERT_EQ(travas.size(), 1);
        EXPECT_TRUE(travas[0].texto.contains(
            QLatin1String("@Resource = 'Voduda_Talvora.QN_Whatsapp_Fila', @LockMode = 'Shared'")))
            << travas[0].texto.toStdString();
        EXPECT_EQ(travas[0].valores, QStringList{QStringLiteral("Voduda_Talvora.QN_Whatsapp_Fila.Sessao.2")});
    }
}

} // namespace
