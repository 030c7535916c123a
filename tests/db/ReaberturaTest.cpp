/*
 * Loses the embedded database under a live Conexao and checks reabrirSeNecessario. The fixture
 * installs the database in a temporary folder, drives the connection with a fixed clock and stores
 * a session row. The tests then follow the connection through the loss, the backoff wait and the
 * reopening that restores the same database and data.
 */
#include "comum/Erro.h"
#include "db/Conexao.h"
#include "schema/Instalacao.h"
#include "support/Apoio.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct ConexaoPerdida : ::testing::Test {
    QTemporaryDir raiz;
    // Members initialize in declaration order: raiz must exist before pasta is derived from it,
    // and relogio before conexao takes its address.
    QString pasta = raiz.filePath(QStringLiteral("dados"));
    teste::RelogioFixo relogio;
    Conexao conexao{ConfigConexao::embutida(pasta), &relogio};
    void SetUp() override {
        instalarEmbutido(conexao);
        conexao.usarBanco(QStringLiteral("QN_Principal"));
        // This row is read back after a reopening to show the same file is reached.
        conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao) Values ('7')"));
    }
    QString sessao() {
        QSqlQuery q = conexao.executar(QStringLiteral("Select ID_Sessao From QN_Principal.QN_Whatsapp_IDS"));
        return q.next() ? q.value(0).toString() : QString();
    }
};

TEST_F(ConexaoPerdida, AMovedFolderIsReopenedWhenItIsBackAfterTheWait) {
    // The opening count shows whether reabrirSeNecessario reopened anything.
    const int aberturas = conexao.aberturas();
    EXPECT_TRUE(conexao.reabrirSeNecessario());
    EXPECT_EQ(conexao.aberturas(), aberturas) << "a live connection was reopened";

    ASSERT_TRUE(QDir().rename(pasta, pasta + QStringLiteral("-fora")));
    EXPECT_FALSE(conexao.reabrirSeNecessario());
    EXPECT_FALSE(conexao.conectado());
    EXPECT_TRUE(conexao.ultimaFalha().contains(pasta)) << conexao.ultimaFalha().toStdString();

    ASSERT_TRUE(QDir().rename(pasta + QStringLiteral("-fora"), pasta));
    // 999 ms after the failure is still inside the first one-second wait; one more millisecond
    // ends it.
    relogio.avancar(999);
    EXPECT_FALSE(conexao.reabrirSeNecessario()) << "tried again before the wait ended";
    relogio.avancar(1);
    EXPECT_TRUE(conexao.reabrirSeNecessario());
    EXPECT_TRUE(conexao.ultimaFalha().isEmpty());
    // The database chosen with usarBanco before the loss is chosen again on reopening.
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("QN_Principal"));
    EXPECT_EQ(sessao(), QStringLiteral("7"));
}

TEST_F(ConexaoPerdida, AVanishedFileIsNeverCreatedAgain) {
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("M7_Docs.db"));
    // The -wal and -shm companions are removed too, so no part of the database is left to reopen.
    for (const QString& sufixo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(arquivo + sufixo);
    // The advances 0, 1000, 2000 and 4000 match the doubling wait, so every pass really tries
    // again and fails.
    for (const qint64 espera : {0, 1000, 2000, 4000}) {
        relogio.avancar(espera);
        EXPECT_FALSE(conexao.reabrirSeNecessario()) << espera;
        EXPECT_TRUE(conexao.ultimaFalha().contains(QStringLiteral("M7_Docs.db")))
            << conexao.ultimaFalha().toStdString();
    }
    EXPECT_FALSE(QFile::exists(arquivo));
    // After the failed attempts a statement throws instead of opening a new file.
    EXPECT_THROW(conexao.executar(QStringLiteral("Select 1")), Erro);
}

} // namespace
