#include "schedulers/ComandosM7Mov.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Differs from a default configuration only in its backend. The connection built from it is never
// opened, so no server settings are needed.
ConfigConexao sqlServer() {
    ConfigConexao c;
    c.backend = Backend::SqlServer;
    return c;
}

// Never opened: only the renderings are looked at.
struct ComandosM7MovTest : ::testing::Test {
    Conexao servidor{sqlServer()};
    // The folder does not exist. It only selects the embedded dialect, since nothing opens this
    // connection.
    Conexao embutida{ConfigConexao::embutida(QStringLiteral("/nonexistent"))};
    // The 250 ms part lets the watermark test see that milliseconds survive in the rendered text.
    const QDateTime marca{QDate(2026, 3, 5), QTime(7, 8, 9, 250)};

    // Each rendering carries a label, so a failing dialect check names the command it came from.
    // Both watermark commands use the M7Mov1 routine here.
    std::vector<std::pair<const char*, QString>> todos(const Conexao& c) const {
        return {{"agendar 1", ComandosM7Mov::selecaoAgendar(c, QStringLiteral("M7Mov1"))},
                {"vendas 1", ComandosM7Mov::selecaoVendas(c, true)},
                {"vendas 2", ComandosM7Mov::selecaoVendas(c, false)},
                {"marca", ComandosM7Mov::atualizacaoMarca(c, QStringLiteral("M7Mov1"), marca)},
                {"mensagem", ComandosM7Mov::selecaoMensagem(c)},
                {"fila", ComandosM7Mov::insercaoFila(c)},
                {"contagem", ComandosM7Mov::contagemConfiguracao(c)},
                {"inativo", ComandosM7Mov::selecaoInativoM7Mov2(c)}};
    }
};

// The routine name is spliced in as a quoted literal. The two texts for 'M7Mov1' and 'M7Mov2'
// differ only there.
TEST_F(ComandosM7MovTest, SqlServerRunsTheFixedTextsAsTheyAreWritten) {
    EXPECT_EQ(ComandosM7Mov::selecaoAgendar(servidor, QStringLiteral("M7Mov1")),
              QStringLiteral(" Set DateFormat dmy;  Select Data_Hora, Prioridade From  "
                             "QN_Principal..QN_Whatsapp_Auto_Agendar  Where Rotina_Origem = 'M7Mov1'  "
                             "and Data_Hora is not null "));
    EXPECT_EQ(ComandosM7Mov::selecaoAgendar(servidor, QStringLiteral("M7Mov2")),
              QStringLiteral(" Set DateFormat dmy;  Select Data_Hora, Prioridade From  "
                             "QN_Principal..QN_Whatsapp_Auto_Agendar  Where Rotina_Origem = 'M7Mov2'  "
                             "and Data_Hora is not null "));
    EXPECT_EQ(ComandosM7Mov::contagemConfiguracao(servidor),
              QStringLiteral(" Select Count(Ordem) Total From  QN_Principal..QN_Whatsapp_Auto_Agendar_M7Mov  "
                             "Where Modo = 1 "));
    EXPECT_EQ(ComandosM7Mov::selecaoInativoM7Mov2(servidor),
              QStringLiteral(" Select Inativo From  QN_Principal..QN_Whatsapp_Auto_Agendar  "
                             "Where Rotina_Origem = 'M7Mov2'"));
    // The message and queue commands are checked only by their opening. It sets day-first date
    // parsing before any date literal is read, and the message command also declares its record
    // number from a bound parameter.
    EXPECT_TRUE(ComandosM7Mov::selecaoMensagem(servidor).startsWith(
        QStringLiteral(" Set dateformat dmy;  Declare @Ordem_Registro int = :Ordem_Registro;")));
    EXPECT_TRUE(ComandosM7Mov::insercaoFila(servidor).startsWith(QStringLiteral(" Set DateFormat dmy;")));
}

TEST_F(ComandosM7MovTest, SqlServerReadsTheWatermarkDayFirstWithItsMilliseconds) {
    // The watermark is expected day, month, year and then the time with three millisecond digits,
    // 07:08:09.250 from the fixture. This fits the dmy format set at the start of the same text.
    const QString sql = ComandosM7Mov::atualizacaoMarca(servidor, QStringLiteral("M7Mov2"), marca);
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" Set DateFormat dmy;"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("Set Data_Hora = '05/03/2026 07:08:09.250'"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("Where Rotina_Origem = 'M7Mov2'"))) << sql.toStdString();
}

// datetime keeps 1/300 s steps. The watermark comes back with milliseconds and may be bound as a finer type,
// in which it compares below the stored sale it was read from: the comparison is made at datetime's precision,
// and the value read, the next watermark, is the sale's datetime value.
TEST_F(ComandosM7MovTest, SqlServerComparesTheWatermarkAtDatetimePrecision) {
    const QString venda = QStringLiteral("Cast(M.Data_Efetivado_Financeiro As DateTime)");
    const QString marcaVinculada = QStringLiteral("Cast(:Data_Hora As DateTime)");
    // Both variants of the sales selection, with and without the report flag, must keep the same
    // casts.
    for (const bool comRelatorio : {true, false}) {
        const QString sql = ComandosM7Mov::selecaoVendas(servidor, comRelatorio);
        EXPECT_TRUE(sql.contains(venda + QStringLiteral(" Data_Efetivado_Financeiro "))) << sql.toStdString();
        // The sale and the bound watermark are both cast to datetime. A sale whose value became
        // the watermark therefore compares equal to it and is not selected again.
        EXPECT_TRUE(sql.contains(venda + QStringLiteral(" > ") + marcaVinculada)) << sql.toStdString();
        // Equal counts mean every use of :Data_Hora is wrapped in the cast, not only the one in
        // the comparison.
        EXPECT_EQ(sql.count(QStringLiteral(":Data_Hora")), sql.count(marcaVinculada)) << sql.toStdString();
    }
}

// SQL Server texts must not use single-dot qualified names, strftime or the SQLite collation.
// Embedded texts must not contain the double dot, Set DateFormat, Declare or FORMAT(, matched
// without regard to case.
TEST_F(ComandosM7MovTest, EachRenderingSpeaksOnlyItsOwnDialect) {
    // "QN_Principal.X" is a schema-qualified name on SQL Server (a missing table); ".." means nothing in SQLite.
    const QRegularExpression pontoSimples(QStringLiteral("\\b(QN_Principal|M7_Real|M7_Docs)\\.\\w"));
    for (const auto& [nome, sql] : todos(servidor)) {
        EXPECT_FALSE(sql.contains(pontoSimples)) << nome << ": " << sql.toStdString();
        for (const auto alheio : {"COLLATE SQLSERVER", "strftime"})
            EXPECT_FALSE(sql.contains(QLatin1String(alheio))) << nome << ": " << sql.toStdString();
    }
    for (const auto& [nome, sql] : todos(embutida))
        for (const auto alheio : {"..", "Set DateFormat", "Declare", "FORMAT("})
            EXPECT_FALSE(sql.contains(QLatin1String(alheio), Qt::CaseInsensitive)) << nome << ": " << sql.toStdString();
}

} // namespace
