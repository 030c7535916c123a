#include "db/SqliteVazio.h"
#include "db/Conexao.h"
#include "support/Apoio.h"

#include <QSqlError>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct SqliteVazioTest : ::testing::Test {
    QTemporaryDir pasta;
    teste::RelogioFixo relogio;
    Conexao conexao{ConfigConexao::embutida(pasta.path()), &relogio};
    void SetUp() override {
        conexao.abrir();
        conexao.executar(QStringLiteral("Create Table QN_Principal.Fila (Ordem Integer Primary Key, Erro Text, "
                                        "Data_Enviado Text, Data_Agendado Text, Prioridade Int)"));
    }
};

TEST_F(SqliteVazioTest, BlanksOnlyAreEmptyAsOnSqlServer) {
    struct Caso {
        QVariant valor;
        bool vazio;
    } casos[] = {{QVariant(), true}, {"", true},    {"   ", true},     {" x", false},
                 {"Erro ", false},   {"\t", false}, {"Erro 0", false}, {" ", true}};
    for (const auto& c : casos) {
        conexao.executar(QStringLiteral("Delete From QN_Principal.Fila"));
        conexao.executar(QStringLiteral("Insert Into QN_Principal.Fila (Erro) Values (:v)"), {{"v", c.valor}});
        QSqlQuery q =
            conexao.executar(QStringLiteral("Select %1, %2 From QN_Principal.Fila")
                                 .arg(sqliteVazio(QStringLiteral("Erro")), sqlitePreenchido(QStringLiteral("Erro"))));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt() == 1, c.vazio) << c.valor.toString().toStdString();
        EXPECT_EQ(q.value(1).toInt() == 1, !c.vazio) << c.valor.toString().toStdString();
    }
}

// The due rows' partial index and the dispatcher's condition are built from the same pieces; SQLite uses the
// index only when the query repeats its condition, and the index must not need anything of ours to be kept
// up to date by another program writing into the file.
TEST_F(SqliteVazioTest, APartialIndexOnTheseConditionsServesTheQueryAndNeedsNothingOfOurs) {
    const QString condicao = QStringLiteral("%1 and %2 and Prioridade >= 0")
                                 .arg(sqliteVazio(QStringLiteral("Data_Enviado")), sqliteVazio(QStringLiteral("Erro")));
    conexao.executar(QStringLiteral("Create Index QN_Principal.IX_Devidas On Fila (Prioridade, Data_Agendado) Where ") +
                     condicao);
    QSqlQuery plano = conexao.executar(QStringLiteral("Explain Query Plan Select * From QN_Principal.Fila "
                                                      "Where 1 = 1 and Data_Agendado < GetDate() and ") +
                                       condicao + QStringLiteral(" Order by Prioridade Asc, Data_Agendado Asc"));
    QStringList passos;
    while (plano.next())
        passos << plano.value(3).toString();
    EXPECT_TRUE(passos.join(QLatin1Char('\n')).contains(QLatin1String("IX_Devidas"))) << passos.join(" / ").toStdString();

    // Another program (the ERP) writes rows through a plain connection, without the functions we register.
    QSqlDatabase alheia = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alheia"));
    alheia.setDatabaseName(pasta.filePath(QStringLiteral("QN_Principal.db")));
    ASSERT_TRUE(alheia.open());
    {
        QSqlQuery q(alheia);
        EXPECT_TRUE(q.exec(QStringLiteral("Insert Into Fila (Erro, Prioridade) Values ('  ', 1)")))
            << q.lastError().text().toStdString();
    }
    alheia.close();
    alheia = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("alheia"));
}

} // namespace
