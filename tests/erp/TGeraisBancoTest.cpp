/*
 * Tests TGerais against a temporary installation database: reading photos and breaking them into
 * base64 lines, running and reading queries, aggregates, database names, prices, branches and
 * swapping the order of two rows. Helpers insert rows through bound parameters. Failures either
 * raise Erro, sometimes after one error message box, or raise AbortoSilencioso after a warning or
 * with none. Checks on avisos show which failures show a box and with which icon.
 */
#include "comum/Erro.h"
#include "db/Citacao.h"
#include "erp/TGerais.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct TGeraisBancoTest : ::testing::Test {
    teste::InstalacaoTemporaria inst;
    teste::AvisosGravados avisos;
    // Built after inst and avisos, which it uses.
    TGerais gerais{inst.conexao, avisos};

    void executar(const QString& sql, const Parametros& parametros = {}) { inst.conexao.executar(sql, parametros); }
    // Binds the photo as a QVariant so a test can store any text, including empty or invalid
    // base64.
    void foto(int produto, int posicao, const QVariant& base64) {
        executar(
            QStringLiteral("Insert Into M7_Real.Prod_Serv_Fotos (Ordem_Prod_Serv, Posicao, Foto) Values (:p, :s, :f)"),
            {{"p", produto}, {"s", posicao}, {"f", base64}});
    }
    void clientes() {
        // "O''Neil" is the SQL-escaped form of O'Neil, with Ordem 3.
        executar(QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values "
                                "(1, 12, 'Ana'), (2, 13, 'Bia'), (3, 14, 'O''Neil')"));
    }
};

// A given position selects that photo; an empty position may return any photo of the product; an
// empty stored photo or a missing product gives an empty string.
TEST_F(TGeraisBancoTest, RetornarFotoTakesThePositionWhenGiven) {
    foto(5, 0, "AAAA");
    foto(5, 1, "BBBB");
    foto(6, 0, "");
    EXPECT_EQ(gerais.retornarFoto("5", "1"), QStringLiteral("BBBB"));
    EXPECT_EQ(gerais.retornarFoto("5", "0"), QStringLiteral("AAAA"));
    EXPECT_TRUE(QStringList({"AAAA", "BBBB"}).contains(gerais.retornarFoto("5", "")));
    EXPECT_EQ(gerais.retornarFoto("5", "2"), QString());
    EXPECT_EQ(gerais.retornarFoto("6", ""), QString());
    EXPECT_EQ(gerais.retornarFoto("7", ""), QString());
}

TEST_F(TGeraisBancoTest, BuscaFotoBase64BreaksThePhotoIntoLinesOf76) {
    // 150 bytes encode to 200 base64 characters, which split into lines of 76, 76 and 48.
    QByteArray bytes;
    for (int i = 0; i < 150; ++i)
        bytes.append(char(i * 7));
    const QString umaLinha = QString::fromLatin1(bytes.toBase64());
    ASSERT_EQ(umaLinha.size(), 200);
    foto(5, 0, umaLinha);
    const auto linhas = gerais.BuscaFotoBase64("5", "0");
    ASSERT_TRUE(linhas.has_value());
    ASSERT_EQ(linhas->size(), 3);
    EXPECT_EQ(linhas->at(0).size(), 76);
    EXPECT_EQ(linhas->at(1).size(), 76);
    EXPECT_EQ(linhas->at(2).size(), 48);
    EXPECT_EQ(linhas->join(QString()), umaLinha);

    // A photo stored already broken into lines decodes the same.
    foto(6, 0, linhas->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // A photo stored with CRLF after each line, the last one included, gives back the same three
    // lines.
    EXPECT_EQ(gerais.BuscaFotoBase64("6", "0"), linhas);
}

TEST_F(TGeraisBancoTest, BuscaFotoBase64WithoutAPhotoIsNoneAndMalformedIsAnError) {
    foto(6, 0, "");
    // A missing photo or an empty one gives no value, while text that is not base64 raises Erro.
    EXPECT_FALSE(gerais.BuscaFotoBase64("5", "0").has_value());
    EXPECT_FALSE(gerais.BuscaFotoBase64("6", "0").has_value());
    foto(7, 0, "não é base64!");
    EXPECT_THROW(gerais.BuscaFotoBase64("7", "0"), Erro);
}

TEST_F(TGeraisBancoTest, ExecuteQryShowsTheFailureThenRaisesIt) {
    // Returns true on success even when the update touches zero rows.
    EXPECT_TRUE(gerais.ExecuteQry(inst.conexao, "Update M7_Real.Cli_For Set Nome = 'x' Where 1 = 0"));
    EXPECT_TRUE(avisos.textos.isEmpty());
    try {
        gerais.ExecuteQry(inst.conexao, "Update M7_Real.Nada Set X = 1");
        FAIL() << "no error";
    } catch (const AbortoSilencioso&) {
        FAIL() << "a failure is no silent abort";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QLatin1String("no such table"))) << e.what();
        ASSERT_EQ(avisos.textos.size(), 1);
        // The failure shows exactly one box, "Erro: " followed by the message, with the error
        // icon, before it is raised.
        EXPECT_EQ(avisos.textos.first(), QStringLiteral("Erro: ") + e.mensagem());
        EXPECT_EQ(avisos.icones.front(), Avisos::Icone::Erro);
    }
}

TEST_F(TGeraisBancoTest, RetornaOCNReadsOneValueAndOperatorInputStaysALiteral) {
    clientes();
    const auto porCodigo = [this](const QString& codigo) {
        // The code is quoted with literalSqlCitado, so the injection attempt below stays a literal
        // value, matches no row and gives "-1".
        return gerais.Retorna_O_C_N(inst.conexao, "M7_Real.Cli_For", "Codigo = " + literalSqlCitado(codigo), "Nome");
    };
    EXPECT_EQ(porCodigo("13"), QStringLiteral("Bia"));
    EXPECT_EQ(porCodigo("99"), QStringLiteral("-1"));
    EXPECT_EQ(porCodigo("0' or '1' = '1"), QStringLiteral("-1"));
    // The field may be an expression: O'Neil has Ordem 3, so "Ordem * 10" gives "30".
    EXPECT_EQ(
        gerais.Retorna_O_C_N(inst.conexao, "M7_Real.Cli_For", "Nome = " + literalSqlCitado("O'Neil"), "Ordem * 10"),
        QStringLiteral("30"));
    EXPECT_THROW(gerais.Retorna_O_C_N(inst.conexao, "M7_Real.Cli_For", "Codigo = 1", "Nada"), Erro);
}

TEST_F(TGeraisBancoTest, RetornaValorAggregatesAndRefusesOtherFunctions) {
    clientes();
    // The function name is case-insensitive: SUM gives 12+13+14 = 39, Max over codes above 12
    // gives 14, COUNT gives 3, and MIN over no rows gives "-1".
    EXPECT_EQ(gerais.Retorna_Valor(inst.conexao, "M7_Real.Cli_For", "Codigo", "", "sum"), QStringLiteral("39"));
    EXPECT_EQ(gerais.Retorna_Valor(inst.conexao, "M7_Real.Cli_For", "Codigo", "Codigo > 12", "Max"),
              QStringLiteral("14"));
    EXPECT_EQ(gerais.Retorna_Valor(inst.conexao, "M7_Real.Cli_For", "Codigo", "", "COUNT"), QStringLiteral("3"));
    EXPECT_EQ(gerais.Retorna_Valor(inst.conexao, "M7_Real.Cli_For", "Codigo", "Codigo > 99", "MIN"),
              QStringLiteral("-1"));
    EXPECT_TRUE(avisos.textos.isEmpty());
    // An unknown column raises Erro without showing any box.
    EXPECT_THROW(gerais.Retorna_Valor(inst.conexao, "M7_Real.Cli_For", "Nada", "", "SUM"), Erro);
    EXPECT_TRUE(avisos.textos.isEmpty());

    struct Caso {
        const char* tabela;
        const char* campo;
        const char* funcao;
        const char* aviso;
    } recusas[] = {
        {"M7_Real.Cli_For", "Codigo", "MEDIAN", "Função Inválida!"},
        {"M7_Real.Cli_For", "Codigo", "SUM(Codigo) From M7_Real.Cli_For; --", "Função Inválida!"},
        {"", "Codigo", "SUM", "Parâmetro(s) não informado!"},
        {"M7_Real.Cli_For", "", "SUM", "Parâmetro(s) não informado!"},
        {"M7_Real.Cli_For", "Codigo", "", "Parâmetro(s) não informado!"},
    };
    // Any function outside the allowed set, an injection attempt included, and any empty parameter
    // raise AbortoSilencioso after exactly one warning.
    for (const auto& c : recusas) {
        avisos.textos.clear();
        EXPECT_THROW(gerais.Retorna_Valor(inst.conexao, QString::fromUtf8(c.tabela), QString::fromUtf8(c.campo), "",
                                          QString::fromUtf8(c.funcao)),
                     AbortoSilencioso)
            << c.funcao;
        EXPECT_EQ(avisos.textos, QStringList{QString::fromUtf8(c.aviso)}) << c.funcao;
    }
}

TEST_F(TGeraisBancoTest, ExisteBaseNamesTheAttachedDatabases) {
    // Names match regardless of case, and a quote in the name stays literal, so the injection
    // attempt is false.
    EXPECT_TRUE(gerais.Existe_Base(inst.conexao, "M7_Docs"));
    EXPECT_TRUE(gerais.Existe_Base(inst.conexao, "qn_principal"));
    EXPECT_FALSE(gerais.Existe_Base(inst.conexao, "M7_Outra"));
    EXPECT_FALSE(gerais.Existe_Base(inst.conexao, "M7_Docs' or '1' = '1"));
}

TEST_F(TGeraisBancoTest, PrecoFormatsThePriceOfTheTable) {
    executar(QStringLiteral("Insert Into M7_Real.Prod_Serv_Precos (Ordem_Prod_Serv, Ordem_Tabela_Preco, Preco) "
                            "Values (10, 1, 1234.5), (10, 2, 0.5), (11, 1, 19.9875), (12, 1, Null)"));
    struct Caso {
        const char* produto;
        const char* tabela;
        const char* esperado;
    } casos[] = {
        {"10", "1", "R$ 1.234,50"}, {"10", "2", "R$ ,50"},  {"11", "1", "R$ 19,9875"},
        {"10", "3", "R$ 0,00"},     {"99", "1", "R$ 0,00"}, {"12", "1", "R$ "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gerais.Preco(QLatin1String(c.produto), QLatin1String(c.tabela)), QString::fromUtf8(c.esperado))
            << c.produto << "/" << c.tabela;
}

TEST_F(TGeraisBancoTest, BuscaFilialReadsTheNamedColumn) {
    executar(QStringLiteral("Insert Into M7_Real.Filiais (Ordem, Nome) Values (3, 'Loja Centro')"));
    // A missing branch gives an empty string, and an unknown column raises Erro.
    EXPECT_EQ(gerais.Busca_Filial("3", "Nome"), QStringLiteral("Loja Centro"));
    EXPECT_EQ(gerais.Busca_Filial("4", "Nome"), QString());
    EXPECT_THROW(gerais.Busca_Filial("3", "Nada"), Erro);
}

struct TrocarOrdenacaoTest : TGeraisBancoTest {
    void SetUp() override {
        // Codes are seeded out of Ordem order, so a row's position by Codigo differs from its
        // Ordem.
        executar(QStringLiteral("Insert Into M7_Real.Prod_Serv (Ordem, Codigo, Nome) Values "
                                "(1, 30, 'c'), (2, 10, 'a'), (3, 20, 'b')"));
    }
    // Codigo of each Ordem, in Ordem order.
    QList<int> codigos() {
        // Lists Codigo by Ordem, so the swap shows which physical row received which value.
        QList<int> r;
        QSqlQuery q = inst.conexao.executar(QStringLiteral("Select Codigo From M7_Real.Prod_Serv Order By Ordem"));
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
};

TEST_F(TrocarOrdenacaoTest, SwapsTheValuesOfTwoPositions) {
    // Positions follow Codigo: 1 is Ordem 2 (10), 2 is Ordem 3 (20), 3 is Ordem 1 (30).
    gerais.TrocarOrdenacao("M7_Real.Prod_Serv", "Ordem", "Codigo", 1, 3);
    // Swapping positions 1 and 3 gives Ordem 2 the code 30 and Ordem 1 the code 10, so by Ordem
    // the list reads 10, 30, 20.
    EXPECT_EQ(codigos(), (QList<int>{10, 30, 20}));
    // Now 1 is Ordem 1 (10), 2 is Ordem 3 (20), 3 is Ordem 2 (30).
    gerais.TrocarOrdenacao("M7_Real.Prod_Serv", "Ordem", "Codigo", 2, 3);
    EXPECT_EQ(codigos(), (QList<int>{10, 20, 30}));
}

TEST_F(TrocarOrdenacaoTest, APositionOutOfRangeAbortsSilently) {
    // Positions run from 1 to the row count, here 3, so 0, 4 and -1 are refused with no warning
    // and no change.
    for (const auto& [l1, l2] : {std::pair{0, 1}, {1, 4}, {-1, 2}})
        EXPECT_THROW(gerais.TrocarOrdenacao("M7_Real.Prod_Serv", "Ordem", "Codigo", l1, l2), AbortoSilencioso);
    EXPECT_EQ(codigos(), (QList<int>{30, 10, 20}));
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(TrocarOrdenacaoTest, AFailedSecondRowLeavesBothAsTheyWere) {
    // The trigger refuses any update of the Ordem 1 row, which is one of the two rows touched by
    // swapping positions 1 and 3.
    executar(QStringLiteral("Create Trigger M7_Real.RecusaTroca Before Update On Prod_Serv When Old.Ordem = 1 "
                            "Begin Select Raise(Abort, 'troca recusada'); End"));
    EXPECT_THROW(gerais.TrocarOrdenacao("M7_Real.Prod_Serv", "Ordem", "Codigo", 1, 3), Erro);
    // The unchanged list shows the two updates are applied together or not at all.
    EXPECT_EQ(codigos(), (QList<int>{30, 10, 20}));
}

} // namespace
