/*
 * Pins down CifraConfiguracao's Crypt. Enciphering with "C" writes a two-digit hex start offset,
 * then two hex digits per character; each byte is chained on the previous output and xored with
 * the cycling key, and "D" reverses this. The tests fix the offset through a generator passed to
 * the constructor so the output can be compared with a hand-worked answer. They also check that
 * deciphering leaves text that is not well-formed cipher text as it is, that only the exact
 * actions work, that codes 1 to 254 come back from every offset, and that characters outside the
 * cipher's range are refused with an Erro.
 */
#include "app/CifraConfiguracao.h"
#include "comum/Erro.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Worked out on paper with the key "AB1" (65, 66, 49) and the start offset 0x10:
//   'O' 79:  (16 + 79) mod 255 = 95,   95 xor 65 = 30  -> 1E
//   'i' 105: (30 + 105) mod 255 = 135, 135 xor 66 = 197 -> C5
//   '!' 33:  (197 + 33) mod 255 = 230, 230 xor 49 = 215 -> D7
//   'x' 120: (215 + 120) mod 255 = 80, 80 xor 65 = 17   -> 11  (the key starts again)
const QString kChaveCurta = QStringLiteral("AB1");
// The start offset 10, then the four bytes worked out above.
const QString kCifradoOi = QStringLiteral("101EC5D711");

// Builds a cipher whose offset generator always returns the given value, which makes Crypt's
// output predictable.
CifraConfiguracao cifraComDeslocamento(const QString& chave, int deslocamento) {
    return CifraConfiguracao(chave, [deslocamento] { return deslocamento; });
}

TEST(CifraConfiguracao, EnciphersToTheKnownAnswer) {
    const auto cifra = cifraComDeslocamento(kChaveCurta, 0x10);
    EXPECT_EQ(cifra.Crypt(QStringLiteral("C"), QStringLiteral("Oi!x")), kCifradoOi);
    // The offset alone: 0xAB followed by 'A' -> (171 + 65) mod 255 = 236, 236 xor 65 = 173 (upper-case digits).
    EXPECT_EQ(cifraComDeslocamento(kChaveCurta, 0xAB).Crypt(QStringLiteral("C"), QStringLiteral("A")),
              QStringLiteral("ABAD"));
}

// The one-argument constructor is enough here, because deciphering reads the offset from the text
// itself.
TEST(CifraConfiguracao, DeciphersPiecesByPosition) {
    const CifraConfiguracao cifra(kChaveCurta);
    struct Caso {
        const char* entrada;
        const char* esperado;
        const char* porque;
    } casos[] = {
        {"101EC5D711", "Oi!x", "known answer"},
        {"101ec5d711", "Oi!x", "lower-case digits"},
        {"101Ec5D711", "Oi!x", "mixed case"},
        {"101EC5D7110", "Oi!x", "odd length: the last digit is left out"},
        {"101EC", "O", "five characters: one pair, the last digit is left out"},
        // 0xF xor 65 = 78, 78 > 16 -> 62
        {"10F", ">", "three characters: the lone digit is read as a number"},
        {"10", "10", "an offset without bytes is not cipher text"},
        {"1", "1", "a single digit is not cipher text"},
        {"", "", "empty stays empty"},
        {"ZZ1E", "ZZ1E", "offset not hexadecimal"},
        {"101G", "101G", "byte not hexadecimal"},
        {"101EC5D7ZZ", "101EC5D7ZZ", "a later byte not hexadecimal"},
        {"10 1", "10 1", "a blank is no digit"},
        {"10-1", "10-1", "a sign is no digit"},
        {"https://api.loja.com.br", "https://api.loja.com.br", "a value stored in plain"},
    };
    // Each case names why it must give its result, and a failure prints that reason.
    for (const auto& c : casos)
        EXPECT_EQ(cifra.Crypt(QStringLiteral("D"), QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado))
            << c.porque;
}

// Lower-case, empty, doubled or padded actions all give an empty string, and so does enciphering
// an empty text even with "C".
TEST(CifraConfiguracao, OnlyExactUpperCaseActionsWork) {
    const auto cifra = cifraComDeslocamento(kChaveCurta, 0x10);
    for (const auto acao : {"c", "d", "X", "", "CD", " C"})
        EXPECT_EQ(cifra.Crypt(QLatin1String(acao), kCifradoOi), QString()) << acao;
    EXPECT_EQ(cifra.Crypt(QStringLiteral("C"), QString()), QString());
}

// All 256 offsets are tried, first with the 254 codes together and then with each code alone.
TEST(CifraConfiguracao, EveryCodeFrom1To254SurvivesARoundTripFromEveryOffset) {
    const QString chave = QStringLiteral("QWERTY 0123456789ZXCVBNMASDFGHJKLPOIU");
    QString todos;
    for (int codigo = 1; codigo <= 254; ++codigo)
        todos += QChar(char16_t(codigo));
    for (int deslocamento = 0; deslocamento <= 255; ++deslocamento) {
        const auto cifra = cifraComDeslocamento(chave, deslocamento);
        const QString cifrado = cifra.Crypt(QStringLiteral("C"), todos);
        // Two digits for the offset plus two per character: 2 + 2 × 254 = 510 for the full set.
        ASSERT_EQ(cifrado.size(), 2 + 2 * todos.size());
        ASSERT_EQ(cifra.Crypt(QStringLiteral("D"), cifrado), todos) << "offset " << deslocamento;
        // Each character alone as well: the first byte is where the offset matters most.
        for (const QChar c : todos)
            ASSERT_EQ(cifra.Crypt(QStringLiteral("D"), cifra.Crypt(QStringLiteral("C"), QString(c))), QString(c))
                << "code " << int(c.unicode()) << " offset " << deslocamento;
    }
}

// Each case runs from offsets 0, 1, 254 and 255, the ends of the range. A case with an empty erro
// must encipher and come back; any other case must throw exactly that message, which shows the
// character and its one-based position. A case that throws when it should not fails, because its
// message is compared with the empty erro.
TEST(CifraConfiguracao, EnciphersOnlyWhatDeciphersToTheSameText) {
    const QString recusado =
        QString::fromUtf8("Texto não cifrável: o caractere %1 na posição %2 está fora dos códigos 1 "
                          "a 254 que a cifra preserva.");
    const struct Caso {
        const char* nome;
        QString chave;
        QString texto;
        QString erro; // empty: the text must come back from every offset
    } casos[] = {
        {"codes 1 and 254", kChaveCurta, QString(QChar(1)) + QChar(254) + QChar(1), {}},
        {"a key code of 255", QStringLiteral("AB") + QChar(255), QString(QChar(254)) + QStringLiteral("Oi!x"), {}},
        {"a text code of 0", kChaveCurta, QStringLiteral("a") + QChar(0), recusado.arg(QStringLiteral("U+0000"), "2")},
        {"a text code of 255", kChaveCurta, QString::fromUtf8("abÿ"),
         recusado.arg(QString::fromUtf8("“ÿ” (U+00FF)"), "3")},
        {"a text code of 256", kChaveCurta, QString::fromUtf8("Ā"),
         recusado.arg(QString::fromUtf8("“Ā” (U+0100)"), "1")},
        {"an emoji", kChaveCurta, QString::fromUtf8("ok😀"), recusado.arg(QString::fromUtf8("“😀” (U+1F600)"), "3")},
        {"a key code of 256", QString::fromUtf8("ABĀ"), QStringLiteral("Oi"),
         QString::fromUtf8("ChaveCrypt inválida: o caractere “Ā” (U+0100) na posição 3 passa do código 255.")},
    };
    for (const auto& c : casos) {
        for (const int deslocamento : {0, 1, 254, 255}) {
            const auto cifra = cifraComDeslocamento(c.chave, deslocamento);
            try {
                const QString cifrado = cifra.Crypt(QStringLiteral("C"), c.texto);
                EXPECT_TRUE(c.erro.isEmpty()) << c.nome << ": enciphered as " << cifrado.toStdString();
                EXPECT_EQ(cifrado.size(), 2 + 2 * c.texto.size()) << c.nome;
                EXPECT_EQ(cifra.Crypt(QStringLiteral("D"), cifrado), c.texto) << c.nome << " offset " << deslocamento;
            } catch (const Erro& e) {
                EXPECT_EQ(e.mensagem(), c.erro) << c.nome;
            }
        }
    }
}

// With the offset left to the cipher, only the round trip can be checked; the value's accented
// letters show that codes above 127 survive.
TEST(CifraConfiguracao, RandomOffsetRoundTrips) {
    const CifraConfiguracao cifra(kChaveCurta);
    const QString valor = QStringLiteral("Bearer 9f8e7d6c-ação");
    const QString cifrado = cifra.Crypt(QStringLiteral("C"), valor);
    EXPECT_NE(cifrado, valor);
    EXPECT_EQ(cifra.Crypt(QStringLiteral("D"), cifrado), valor);
}

// With an empty key, "D" returns its input unchanged, even valid cipher text, and "C" throws
// instead of producing a value.
TEST(CifraConfiguracao, WithoutAKeyValuesAreUsedAsStored) {
    const CifraConfiguracao semChave{QString()};
    EXPECT_FALSE(semChave.temChave());
    EXPECT_EQ(semChave.Crypt(QStringLiteral("D"), kCifradoOi), kCifradoOi);
    EXPECT_THROW(semChave.Crypt(QStringLiteral("C"), QStringLiteral("x")), Erro);
}

} // namespace
