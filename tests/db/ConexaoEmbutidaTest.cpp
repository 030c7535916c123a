/*
 * Checks the embedded connection in a temporary folder with an injected fixed clock, opened before
 * each test, plus a helper that reads the first column of the first row. The tests cover the three
 * attached database files, GetDate returning the clock in the stored text form, the SQLSERVER
 * collation, bound dates written in that same form, and failures raised as Erro that carry the
 * database's own message.
 */
#include "comum/Erro.h"
#include "db/Conexao.h"
#include "support/Apoio.h"

#include <QDir>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct ConexaoEmbutidaTest : ::testing::Test {
    QTemporaryDir pasta;
    teste::RelogioFixo relogio;
    Conexao conexao{ConfigConexao::embutida(pasta.path()), &relogio};
    void SetUp() override { conexao.abrir(); }
    QVariant valor(const QString& sql) {
        QSqlQuery q = conexao.executar(sql);
        EXPECT_TRUE(q.next());
        return q.value(0);
    }
};

TEST_F(ConexaoEmbutidaTest, AttachesTheThreeDatabaseFiles) {
    // Creating a table in each schema must leave a matching .db file in the folder.
    for (const auto nome : {"QN_Principal", "M7_Real", "M7_Docs"}) {
        conexao.executar(QStringLiteral("Create Table %1.T (A int)").arg(QLatin1String(nome)));
        EXPECT_TRUE(QFile::exists(pasta.filePath(QLatin1String(nome) + QStringLiteral(".db")))) << nome;
    }
}

TEST_F(ConexaoEmbutidaTest, GetDateIsTheInjectedServerClockInTheStoredTextForm) {
    relogio.definir(QDateTime(QDate(2024, 3, 5), QTime(22, 11, 0, 7)));
    // Milliseconds are written with three digits: 7 ms reads .007.
    EXPECT_EQ(valor(QStringLiteral("Select GetDate()")).toString(), QStringLiteral("2024-03-05 22:11:00.007"));
}

TEST_F(ConexaoEmbutidaTest, CollationComparesLikeSqlServer) {
    struct Caso {
        const char* a;
        const char* b;
        bool iguais;
    } casos[] = {{"Erro 0", "ERRO 0", true}, {"M7Mov2", "m7mov2  ", true}, {" x", "x", false},
                 {"ação", "acao", false},    {"AÇÃO", "ação", true},       {"Erro 0", "Erro 00", false}};
    for (const auto& c : casos) {
        QSqlQuery q = conexao.executar(QStringLiteral("Select :a = :b COLLATE SQLSERVER"),
                                       {{"a", QString::fromUtf8(c.a)}, {"b", QString::fromUtf8(c.b)}});
        ASSERT_TRUE(q.next());
        // The comparison yields 1 when equal.
        EXPECT_EQ(q.value(0).toInt() == 1, c.iguais) << c.a << " vs " << c.b;
    }
}

TEST_F(ConexaoEmbutidaTest, BoundDatesUseTheStoredTextForm) {
    conexao.executar(QStringLiteral("Create Table QN_Principal.D (X DateTime)"));
    conexao.executar(QStringLiteral("Insert Into QN_Principal.D (X) Values (:x)"),
                     {{"x", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))}});
    EXPECT_EQ(valor(QStringLiteral("Select X From QN_Principal.D")).toString(),
              QStringLiteral("2026-01-02 03:04:05.006"));
}

TEST(ConexaoErros, FailuresCarryTheDatabaseMessage) {
    // A folder that does not exist: both opening and running a query throw Erro.
    Conexao semPasta{ConfigConexao::embutida(QStringLiteral("/nonexistent/talvora"))};
    EXPECT_THROW(semPasta.abrir(), Erro);
    EXPECT_THROW(semPasta.executar(QStringLiteral("Select 1")), Erro);

    QTemporaryDir pasta;
    Conexao c{ConfigConexao::embutida(pasta.path())};
    c.abrir();
    try {
        c.executar(QStringLiteral("Select * From QN_Principal.Nada"));
        FAIL() << "no error";
    } catch (const Erro& e) {
        // The database's own text is kept in the Erro message.
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("no such table"))) << e.what();
    }
}

} // namespace
