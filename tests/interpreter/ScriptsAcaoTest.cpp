/*
 * Tests Montar_Script and SubstituiStr directly and runs "S" action scripts through the processor.
 * Select scripts answer with their Registro column, one line per row, and changing scripts answer
 * by whether they changed rows. A value that is not an integer is refused before the script runs,
 * and failing scripts are logged and answered with fixed texts. Each fixture call builds a new
 * action with a fresh command word, so scripts from earlier calls in the same test never match.
 */
#include "interpreter/MundoInterpretador.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Montar_Script fills the first <Fone> with the phone and doubles its quotes ("O'Neil" becomes
// "O''Neil"), then fills the first <Valor> with the value as given, leading blank included.
TEST(MontarScript, FillsTheFirstOfEachPlaceholderWithQuotesDoubled) {
    struct Caso {
        const char* fone;
        const char* valor;
        const char* script;
        const char* esperado;
    } casos[] = {
        {"5582", "12", "Select <Valor> Where F = '<Fone>'", "Select 12 Where F = '5582'"},
        {"5582", "12", "<Valor> <Valor>", "12 <Valor>"}, // a second placeholder stays
        {"5582", "12", "Select 1", "Select 1"},
        {"O'Neil", " 7", "Like '%<Fone>%' and <Valor>", "Like '%O''Neil%' and  7"},
        {"5582", "12", "<fone> <VALOR>", "<fone> <VALOR>"}, // case significant
        {"<Valor>", "9", "<Fone> <Valor>", "9 <Valor>"},    // the value fills the first <Valor> after the phone
    };
    for (const auto& c : casos)
        EXPECT_EQ(Montar_Script(QString::fromUtf8(c.fone), QString::fromUtf8(c.valor), QString::fromUtf8(c.script)),
                  QString::fromUtf8(c.esperado))
            << c.script;
    // SubstituiStr replaces only the first occurrence, and a pattern that is absent returns the
    // text unchanged.
    EXPECT_EQ(SubstituiStr(QStringLiteral("abcabc"), QStringLiteral("b"), QStringLiteral("XY")),
              QStringLiteral("aXYcabc"));
    EXPECT_EQ(SubstituiStr(QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("XY")), QStringLiteral("abc"));
}

struct ScriptTest : ::testing::Test, teste::MundoInterpretador {
    void SetUp() override {
        // Three products with codes 10, 20 and 30, used by the scripts below.
        executar(QStringLiteral("Insert Into M7_Real.Prod_Serv (Ordem, Codigo, Nome) Values (1, 10, 'Caneta'), "
                                "(2, 20, 'Lápis'), (3, 30, 'Borracha')"));
    }
    // An "S" action with its script; returns the answer to `mensagem`.
    QString responder(bool select, const QString& script, const QString& mensagem,
                      const QString& resposta = QStringLiteral("Feito!")) {
        // The counter makes CMD1, CMD2 and so on, one new command per call.
        const int ordemAcao = acao(QStringLiteral("S"), QStringLiteral("CMD%1").arg(++n_));
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_SQL (Ordem_Whatsapp_Acao, "
                                             "Comando_Select, Script, Script_Resposta) Values (:a, :s, :t, :r)"),
                              {{"a", ordemAcao}, {"s", select ? 1 : 0}, {"t", script}, {"r", resposta}});
        // Callers pass `mensagem` starting with "#", giving "CMD3#10"; an empty `mensagem` gives
        // just "CMDn" with no value.
        const QString texto = QStringLiteral("CMD%1").arg(n_) + mensagem;
        const QString ordem = recebida(texto);
        QString tipo;
        return processador.Processar_Interpretar_Enviar(QStringLiteral("1"), texto, QStringLiteral("5582999990001"),
                                                        ordem, tipo);
    }
    int n_ = 0;
};

// The processor's fixed answers, which must match character for character.
const QString kSemResultado = QStringLiteral("Sem resultado para sua solicitação, favor verificar e tentar novamente!");
const QString kFalha = QStringLiteral("Falha, favor conferir os parâmentros!");

TEST_F(ScriptTest, SelectScriptsAnswerTheirRegistroColumnOneLineEach) {
    const QString lista = QStringLiteral("Select Nome || ' ' || Codigo Registro From M7_Real.Prod_Serv "
                                         "Where Codigo >= <Valor> Order by Codigo");
    // Codigo >= 10 selects all three rows, each followed by "\n" in code order.
    EXPECT_EQ(responder(true, lista, QStringLiteral("#10")), QString::fromUtf8("Caneta 10\nLápis 20\nBorracha 30\n"));
    EXPECT_EQ(responder(true, lista, QStringLiteral("#99")), kSemResultado);
    // Several statements: the rows of the last one that returns rows.
    EXPECT_EQ(responder(true,
                        QStringLiteral("Update M7_Real.Prod_Serv Set Nome = 'Caneta azul' Where Codigo = <Valor>; "
                                       "Select Nome Registro From M7_Real.Prod_Serv Where Codigo = 10; -- fim"),
                        QStringLiteral("#10")),
              QStringLiteral("Caneta azul\n"));
    // The sender's phone, quoted inside a text.
    EXPECT_EQ(responder(true, QStringLiteral("Select 'fone ' || '<Fone>' Registro"), QStringLiteral("#1")),
              QStringLiteral("fone 5582999990001\n"));
    // An empty result is not an error and writes no log row.
    EXPECT_TRUE(log().isEmpty()) << log().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScriptTest, ValuesThatAreNoIntegerAreRefusedBeforeTheScriptRuns) {
    const QString script = QStringLiteral("Delete From M7_Real.Prod_Serv Where Codigo = <Valor>");
    // The error text quotes the value between << and >>, empty included.
    EXPECT_EQ(responder(false, script, QStringLiteral("#12a")),
              QStringLiteral("Erro: Valor <<12a>> inválido, tente novamente!"));
    EXPECT_EQ(responder(false, script, QString()), QStringLiteral("Erro: Valor <<>> inválido, tente novamente!"));
    EXPECT_EQ(responder(false, script, QStringLiteral("#1 or 1=1")),
              QStringLiteral("Erro: Valor <<1 or 1=1>> inválido, tente novamente!"));
    // The Delete never ran in any of the three cases, so all three products remain.
    EXPECT_EQ(inst.valor(QStringLiteral("Select Count(*) From M7_Real.Prod_Serv")).toInt(), 3);
}

TEST_F(ScriptTest, ChangingScriptsAnswerByTheRowsTheyChanged) {
    // Codes 20 and 30 are changed, so the script's Script_Resposta text "Feito!" is answered.
    EXPECT_EQ(responder(false, QStringLiteral("Update M7_Real.Prod_Serv Set Nome = 'x' Where Codigo >= <Valor>"),
                        QStringLiteral("#20")),
              QStringLiteral("Feito!"));
    // No row has code 99; changing zero rows answers kFalha.
    EXPECT_EQ(responder(false, QStringLiteral("Update M7_Real.Prod_Serv Set Nome = 'y' Where Codigo = <Valor>"),
                        QStringLiteral("#99")),
              kFalha);
    // Only the first Update changed rows, and the count of 2 confirms it.
    EXPECT_EQ(inst.valor(QStringLiteral("Select Count(*) From M7_Real.Prod_Serv Where Nome = 'x'")).toInt(), 2);
}

TEST_F(ScriptTest, FailingScriptsAreLoggedAndAnsweredWithTheFixedTexts) {
    // The result column is not Registro.
    EXPECT_EQ(responder(true, QStringLiteral("Select Nome From M7_Real.Prod_Serv"), QStringLiteral("#1")),
              kSemResultado);
    ASSERT_EQ(log().size(), 1);
    // The log row has empty session and message, and its error names Busca_Resultado_Script.
    EXPECT_TRUE(log()[0].startsWith(QStringLiteral("||Erro na função: 'Busca_Resultado_Script'")))
        << log()[0].toStdString();
    EXPECT_EQ(atividade.linhas.last(), QStringLiteral("Erro: o resultado do script não tem a coluna Registro"));

    // A second <Valor> stays in the text and breaks the script.
    EXPECT_EQ(responder(false, QStringLiteral("Update M7_Real.Prod_Serv Set Codigo = <Valor> Where Codigo = <Valor>"),
                        QStringLiteral("#10")),
              kFalha);
    ASSERT_EQ(log().size(), 2);
    // The text left in the script fails at parse time, and the error reaches the log and the
    // activity record.
    EXPECT_TRUE(log()[1].startsWith(QStringLiteral("||near \"<\""))) << log()[1].toStdString();
    EXPECT_TRUE(atividade.linhas.last().startsWith(QStringLiteral("Erro ao enviar: near \"<\"")));

    // A script that fails halfway keeps what its first statement did.
    EXPECT_EQ(responder(false,
                        QStringLiteral("Update M7_Real.Prod_Serv Set Nome = 'z' Where Codigo = <Valor>; "
                                       "Update Tabela_Que_Nao_Existe Set A = 1"),
                        QStringLiteral("#30")),
              kFalha);
    // The first statement's change is kept although the script failed and answered kFalha.
    EXPECT_EQ(inst.valor(QStringLiteral("Select Nome From M7_Real.Prod_Serv Where Codigo = 30")).toString(),
              QStringLiteral("z"));
}

} // namespace
