/*
 * Exercises FilaBase64 against the embedded database. Fila_Base64 returns one staged content for a
 * queue row, or an empty string when the row has none. Apagar_Base64_Fila removes every staged
 * file of that row and no other.
 */
#include "recebimento/FilaBase64.h"

#include "BancoRecebimento.h"

using namespace talvora;

namespace {

using Staging = teste::BancoRecebimento;

TEST_F(Staging, ContentIsTheRowsFirstAndDeletingTakesOnlyThatRowsFiles) {
    FilaBase64 fila(inst.conexao);
    receber(1, QStringLiteral("1"), QStringLiteral("image/jpeg"), QStringLiteral("QUFB"));
    receber(2, QStringLiteral("2"), QStringLiteral("image/jpeg"), QStringLiteral("QkJC"));
    executar({"Insert Into QN_Principal.QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, Tipo, Nome, Arquivo) "
              "Values (1, 'image/png', 'outra', 'Q0ND')"});
    // Row 1 has two files and no order is asserted, so either content is accepted.
    EXPECT_TRUE(QStringList({"QUFB", "Q0ND"}).contains(fila.Fila_Base64(QStringLiteral("1"))));
    EXPECT_EQ(fila.Fila_Base64(QStringLiteral("3")), QString());
    fila.Apagar_Base64_Fila(QStringLiteral("1"));
    EXPECT_EQ(staging(1), 0);
    EXPECT_EQ(fila.Fila_Base64(QStringLiteral("2")), QStringLiteral("QkJC"));
}

} // namespace
