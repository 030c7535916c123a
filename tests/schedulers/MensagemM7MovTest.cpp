/*
 * Tests Montar_Mensagem_M7_Mov, which fills a message template from one sale looked up by its
 * record number. SetUp stores a branch and a customer with padded names, plus two sales of that
 * branch and customer. Sale 101 has a stock date and a sequence; sale 102 is given neither. The
 * tests compare filled templates. They then check that a bad record number or a missing table
 * gives an empty text with one log line and one activity line each.
 */
#include "BancoM7Mov.h"

using namespace talvora;

namespace {

struct MensagemM7MovTest : teste::BancoM7Mov {
    MensagemM7Mov& mensagem = agendadores.mensagem();
    void SetUp() override {
        filial(1, QStringLiteral("Loja Centro   "));
        cliente(10, QStringLiteral(" Maria Souza "));
        // Sale 101's financial time carries 250 ms that the rendered date drops, showing seconds
        // only.
        venda(101, 1, 5, 10, em(11, 9, 30, 15, 250), 1234.56, em(12, 10, 0), 1234);
        venda(102, 1, 5, 10, em(11, 9, 31), 0.5);
    }
};

TEST_F(MensagemM7MovTest, FillsTheTemplateFromTheSale) {
    struct Caso {
        const char* modelo;
        const char* ordem;
        const char* esperado;
    } casos[] = {
        {"Obrigado pela preferência!", "101", "Obrigado pela preferência!"},
        {"<nome_cliente> comprou na <NOME_LOJA>.", "101", "Maria Souza comprou na Loja Centro."},
        {"Venda <Sequencia>: <VALOR_MOVIMENTO>", "101", "Venda 1234: R$ 1.234,56"},
        {"Venda <SEQUENCIA>: <VALOR_MOVIMENTO>", "102", "Venda 500: R$ 0,50"},
        {"Pago <DATA_FINANCEIRO>, entregue <data_estoque>.", "101",
         "Pago 11/12/2026 09:30:15, entregue 12/12/2026 10:00:00."},
        {"Entregue: [<DATA_ESTOQUE>]", "102", "Entregue: []"},
        {"<NOME_LOJA>/<NOME_LOJA>", " 101 ", "Loja Centro/Loja Centro"},
        {"", "101", ""},
        {"Olá <NOME_CLIENTE>", "999", ""},
    };
    // Placeholders match in any case and the padded names come out trimmed. 1234.56 renders as 'R$
    // 1.234,56', with a dot for thousands and a comma for decimals. A missing stock date empties
    // its placeholder, and a record number with spaces around it is still found. An unknown record
    // 999 gives an empty text without any log, as the checks after the loop require.
    for (const auto& c : casos)
        EXPECT_EQ(mensagem.Montar_Mensagem_M7_Mov(QString::fromUtf8(c.modelo), QLatin1String(c.ordem)),
                  QString::fromUtf8(c.esperado))
            << c.modelo << " / " << c.ordem;
    EXPECT_TRUE(linhasLog().isEmpty());
    EXPECT_TRUE(atividade.linhas.isEmpty());
}

TEST_F(MensagemM7MovTest, AnErrorGivesAnEmptyTextAndIsLoggedWithTheTemplate) {
    const QString modelo = QStringLiteral("Olá <NOME_CLIENTE>");
    // 'abc' is refused as a record number and gives an empty text.
    EXPECT_EQ(mensagem.Montar_Mensagem_M7_Mov(modelo, QStringLiteral("abc")), QString());
    // Renaming the branch table makes the next lookup fail with a SQLite error.
    inst.conexao.executar(QStringLiteral("Alter Table M7_Real.Filiais Rename To Filiais_Fora"));
    EXPECT_EQ(mensagem.Montar_Mensagem_M7_Mov(modelo, QStringLiteral("101")), QString());

    const QStringList log = linhasLog();
    ASSERT_EQ(log.size(), 2);
    // The log's session field is 0 here, and the template stands in the text field.
    EXPECT_EQ(log.at(0), QStringLiteral("0|Olá <NOME_CLIENTE>|Erro na função 'Montar_Mensagem_M7_Mov'"
                                        "Ordem_Registro inválido: 'abc'"));
    EXPECT_TRUE(log.at(1).startsWith(
        QStringLiteral("0|Olá <NOME_CLIENTE>|Erro na função 'Montar_Mensagem_M7_Mov'no such table")))
        << log.at(1).toStdString();
    ASSERT_EQ(atividade.linhas.size(), 2);
    EXPECT_EQ(atividade.linhas.at(0), QStringLiteral("Erro: Ordem_Registro inválido: 'abc'"));
    EXPECT_TRUE(atividade.linhas.at(1).startsWith(QStringLiteral("Erro: no such table")));
}

} // namespace
