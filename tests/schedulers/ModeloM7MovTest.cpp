/*
 * Tests MensagemM7Mov::preencher on its own, with six values in placeholder order. The order is
 * store name, sequence, value, customer name, financial date and stock date. Every occurrence of a
 * placeholder, in any letter case, is replaced by the trimmed value. Text that is not exactly a
 * placeholder stays as written.
 */
#include "schedulers/MensagemM7Mov.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The blanks around the store name and the tab after the customer name show the values are trimmed
// before use.
const QStringList kValores{QStringLiteral(" Loja Centro "),
                           QStringLiteral("1234"),
                           QStringLiteral("R$ 10,00"),
                           QStringLiteral("Maria\t"),
                           QStringLiteral("05/03/2026 07:08:09"),
                           QStringLiteral("06/03/2026 10:00:00")};

TEST(ModeloM7Mov, ReplacesEveryPlaceholderInAnyCaseByTheTrimmedValue) {
    struct Caso {
        const char* modelo;
        const char* esperado;
    } casos[] = {
        {"Obrigado pela compra!", "Obrigado pela compra!"},
        {"<NOME_CLIENTE>, sua compra <SEQUENCIA> na <NOME_LOJA> de <VALOR_MOVIMENTO>",
         "Maria, sua compra 1234 na Loja Centro de R$ 10,00"},
        {"<nome_cliente>|<Nome_Cliente>|<NOME_CLIENTE>", "Maria|Maria|Maria"},
        {"Pago em <data_financeiro>, entregue em <DATA_ESTOQUE>",
         "Pago em 05/03/2026 07:08:09, entregue em 06/03/2026 10:00:00"},
        {"<SEQUENCIA><SEQUENCIA>", "12341234"},
        {"NOME_LOJA <NOME LOJA> <NOME_LOJA", "NOME_LOJA <NOME LOJA> <NOME_LOJA"},
    };
    // The last case shows that a name without its underscore or without its closing bracket is not
    // a placeholder.
    for (const auto& c : casos)
        EXPECT_EQ(MensagemM7Mov::preencher(QString::fromUtf8(c.modelo), kValores), QString::fromUtf8(c.esperado))
            << c.modelo;
}

TEST(ModeloM7Mov, AMissingValueEmptiesItsPlaceholder) {
    QStringList valores = kValores;
    // A null value at index 5 empties the stock date placeholder instead of leaving it in the
    // text.
    valores[5] = QString();
    EXPECT_EQ(MensagemM7Mov::preencher(QStringLiteral("Estoque: [<DATA_ESTOQUE>]"), valores),
              QStringLiteral("Estoque: []"));
}

} // namespace
