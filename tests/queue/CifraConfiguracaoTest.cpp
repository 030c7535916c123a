/*
 * Checks the configuration cipher against answers worked out by hand and against round trips.
 * Enciphering writes the offset as two hex digits, then one hex pair per character, each pair
 * chained to the previous byte through the key. Deciphering reads pairs by position and returns
 * the input untouched whenever it is not well-formed cipher text. A fixed offset is injected
 * through the constructor's offset function so results repeat. Further tests show that only the
 * exact actions "C" and "D" do anything, and that a keyless cipher passes stored values through
 * but refuses to encipher.
 */
#include "queue/CifraConfiguracao.h"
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
// The leading "10" is the offset 0x10 itself, followed by the four pairs traced above.
const QString kCifradoOi = QStringLiteral("101EC5D711");

// The lambda captures the offset by value, so the returned cipher does not depend on the
// argument's lifetime and every call enciphers the same way.
CifraConfiguracao cifraComDeslocamento(const QString& chave, int deslocamento) {
    return CifraConfiguracao(chave, [deslocamento] { return deslocamento; });
}

TEST(CifraConfiguracao, EnciphersToTheKnownAnswer) {
    const auto cifra = cifraComDeslocamento(kChaveCurta, 0x10);
    // The 'x' pair shows the key wrapping round: after "AB1" the fourth character uses 'A' again.
    EXPECT_EQ(cifra.Crypt(QStringLiteral("C"), QStringLiteral("Oi!x")), kCifradoOi);
    // The offset alone: 0xAB followed by 'A' -> (171 + 65) mod 255 = 236, 236 xor 65 = 173 (upper-case digits).
    EXPECT_EQ(cifraComDeslocamento(kChaveCurta, 0xAB).Crypt(QStringLiteral("C"), QStringLiteral("A")),
              QStringLiteral("ABAD"));
}

// Deciphering takes the offset from the first two digits, so the default-built cipher is enough
// here. Any non-hex character anywhere makes the whole input come back as given. With five or more
// digits an odd last digit is dropped, while with exactly three the lone digit is read as a byte.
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
    // Each failure prints the row's reason, so the broken case is named in the output.
    for (const auto& c : casos)
        EXPECT_EQ(cifra.Crypt(QStringLiteral("D"), QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado))
            << c.porque;
}

// Lower case, extra characters, a leading blank or an empty action all give an empty string rather
// than an error. Enciphering a null string gives an empty string as well, not just an offset.
TEST(CifraConfiguracao, OnlyExactUpperCaseActionsWork) {
    const auto cifra = cifraComDeslocamento(kChaveCurta, 0x10);
    for (const auto acao : {"c", "d", "X", "", "CD", " C"})
        EXPECT_EQ(cifra.Crypt(QLatin1String(acao), kCifradoOi), QString()) << acao;
    EXPECT_EQ(cifra.Crypt(QStringLiteral("C"), QString()), QString());
}

// The output is two digits per character, so only codes that fit in one byte are tried. Every
// offset from 0 to 255 is covered, because the offset feeds the first chained byte.
TEST(CifraConfiguracao, EveryCodeFrom1To254SurvivesARoundTripFromEveryOffset) {
    const QString chave = QStringLiteral("QWERTY 0123456789ZXCVBNMASDFGHJKLPOIU");
    QString todos;
    for (int codigo = 1; codigo <= 254; ++codigo)
        todos += QChar(char16_t(codigo));
    for (int deslocamento = 0; deslocamento <= 255; ++deslocamento) {
        const auto cifra = cifraComDeslocamento(chave, deslocamento);
        const QString cifrado = cifra.Crypt(QStringLiteral("C"), todos);
        // Two digits for the offset plus two per character: 254 characters give 510 digits.
        ASSERT_EQ(cifrado.size(), 2 + 2 * todos.size());
        ASSERT_EQ(cifra.Crypt(QStringLiteral("D"), cifrado), todos) << "offset " << deslocamento;
        // Each character alone as well: the first byte is where the offset matters most.
        for (const QChar c : todos)
            ASSERT_EQ(cifra.Crypt(QStringLiteral("D"), cifra.Crypt(QStringLiteral("C"), QString(c))), QString(c))
                << "code " << int(c.unicode()) << " offset " << deslocamento;
    }
}

TEST(CifraConfiguracao, RandomOffsetRoundTrips) {
    const CifraConfiguracao cifra(kChaveCurta);
    // Includes non-ASCII letters whose codes still fit in one byte.
    const QString valor = QStringLiteral("Bearer 9f8e7d6c-ação");
    const QString cifrado = cifra.Crypt(QStringLiteral("C"), valor);
    // Only checks that the output differs from the input; the exact digits depend on the offset
    // drawn.
    EXPECT_NE(cifrado, valor);
    EXPECT_EQ(cifra.Crypt(QStringLiteral("D"), cifrado), valor);
}

TEST(CifraConfiguracao, WithoutAKeyValuesAreUsedAsStored) {
    const CifraConfiguracao semChave{QString()};
    EXPECT_FALSE(semChave.temChave());
    EXPECT_EQ(semChave.Crypt(QStringLiteral("D"), kCifradoOi), kCifradoOi);
    // Enciphering without a key throws Erro instead of quietly storing plain text.
    EXPECT_THROW(semChave.Crypt(QStringLiteral("C"), QStringLiteral("x")), Erro);
}

} // namespace
