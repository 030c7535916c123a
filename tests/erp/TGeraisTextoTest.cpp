/*
 * Table-driven checks of the TGerais text helpers: recognising whole integers, cutting text
 * between two delimiters, reading a field value between markers, removing placeholder fields and
 * cutting a field out. Each test runs its case list through one helper and prints the input when a
 * case fails. The expected columns record the exact behaviour, including how a missing marker or
 * the marker's length changes the result.
 */
#include "erp/TGerais.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Decodes each literal as UTF-8, so the accented and Arabic-Indic cases reach the helpers as whole
// characters.
QString u(const char* texto) {
    return QString::fromUtf8(texto);
}

// Per the table, leading spaces are accepted but trailing spaces and tabs are not. A sign may come
// before a hexadecimal prefix ($, x, X, 0x or 0X), and the value must fit 64 bits. In hexadecimal,
// sixteen F digits pass but seventeen digits fail. In decimal, -9223372036854775808 through
// 9223372036854775807 pass, and one beyond either end fails. Decimals, exponents, inner spaces, a
// lone sign or a lone prefix are rejected.
TEST(TGeraisTexto, IsNumericAcceptsWhole64BitIntegersOnly) {
    struct Caso {
        const char* texto;
        bool numerico;
    } casos[] = {
        {" 12", true},
        {"12 ", false},
        {"-7", true},
        {"+5", true},
        {"007", true},
        {"$1F", true},
        {"x1f", true},
        {"X1F", true},
        {"0x1F", true},
        {"0X1f", true},
        {" -$1F", true},
        {"$FFFFFFFFFFFFFFFF", true},
        {"$1FFFFFFFFFFFFFFFF", false},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"9223372036854775808", false},
        {"-9223372036854775809", false},
        {"99999999999999999999", false},
        {"1.5", false},
        {"1e3", false},
        {"1 2", false},
        {"", false},
        {"   ", false},
        {"-", false},
        {"+", false},
        {"--1", false},
        {"$", false},
        {"x", false},
        {"0x", false},
        {"$G1", false},
        {"\t1", false},
        {"\xd9\xa3", false}, // ARABIC-INDIC DIGIT THREE
    };
    // The failing text is printed inside quotes, so whitespace cases such as " 12" stay visible.
    for (const auto& c : casos)
        EXPECT_EQ(TGerais::IsNumeric(u(c.texto)), c.numerico) << "'" << c.texto << "'";
}

// Per the table, the result runs from after the first delimiter to before the next second
// delimiter, and a missing delimiter keeps that end of the text. A second delimiter that comes
// before the first one is skipped, so "]a[b]c" gives "b". Case-insensitive matching also folds
// accented letters, so "çã" finds "ÇÃ". A case-sensitive search that matches nothing returns the
// whole text.
TEST(TGeraisTexto, TextoEntreCutsAfterTheFirstAndBeforeTheSecondDelimiter) {
    struct Caso {
        const char* texto;
        const char* d1;
        const char* d2;
        bool caseSensitive;
        const char* esperado;
    } casos[] = {
        {"a[b]c", "[", "]", true, "b"},
        {"a[bc", "[", "]", true, "bc"},
        {"ab]c", "[", "]", true, "ab"},
        {"abc", "[", "]", true, "abc"},
        {"]a[b]c", "[", "]", true, "b"},
        {"", "[", "]", true, ""},
        {"abc", "", "", true, "abc"},
        {"Nome: <b>João</b>!", "<B>", "</B>", false, "João"},
        {"Nome: <b>João</b>!", "<B>", "</B>", true, "Nome: <b>João</b>!"},
        {"xÇÃOy", "çã", "Y", false, "O"},
        {"código=12;fim", "CÓDIGO=", ";", false, "12"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TGerais::TextoEntre(u(c.texto), u(c.d1), u(c.d2), c.caseSensitive), u(c.esperado))
            << c.texto << " " << c.d1 << " " << c.d2;
}

// The end marker's length decides where the value stops. With "\r\n" the value stops before the
// marker. With ";" the value keeps it ("Azul;"), and with "<->" it loses one character ("ab").
// When the end marker is absent, "Cor: Azul" gives an empty value.
TEST(TGeraisTexto, PegarValorCampoDependsOnTheLengthOfTheEndMarker) {
    struct Caso {
        const char* texto;
        const char* antes;
        const char* depois;
        const char* esperado;
    } casos[] = {
        {"Cor: Azul\r\nTam: M\r\n", "Tam: ", "\r\n", "M"},
        {"Cor: Azul\r\nTam: M\r\n", "Cor: ", "\r\n", "Azul"},
        {"Cor: Azul;Tam: M;", "Cor: ", ";", "Azul;"},
        {"[x]abc<->", "]", "<->", "ab"},
        {"Cor: Azul", "Cor: ", "\r\n", ""},
        // Without the start marker the text is taken from the marker's length on.
        {"abcdef", "XY", "ef", "bcd"},
        {"abc--", "", "--", "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TGerais::PegarValorCampo(u(c.texto), u(c.antes), u(c.depois)), u(c.esperado)) << c.texto;
}

// Per the table, a field is cut from its marker through its value when the value up to "\r\n" is
// empty or is exactly "SEM COR", "SEM TAMANHO" or "Não Cadastrado". The line break is left behind.
// A lowercase "sem cor", a real value or a missing marker leaves the text unchanged.
TEST(TGeraisTexto, VerificarCampoRemovesEmptyAndPlaceholderFields) {
    const QString fim = QStringLiteral("\r\n");
    struct Caso {
        const char* texto;
        const char* antes;
        const char* esperado;
    } casos[] = {
        {"Cor: SEM COR\r\nTam: M", "Cor: ", "\r\nTam: M"},
        {"Item\r\nTam: SEM TAMANHO\r\n", "Tam: ", "Item\r\n\r\n"},
        {"Ref: Não Cadastrado\r\nX", "Ref: ", "\r\nX"},
        {"A\r\nCor: \r\nB", "Cor: ", "A\r\n\r\nB"},
        {"Cor: Azul\r\nTam: M", "Cor: ", "Cor: Azul\r\nTam: M"},
        {"Cor: sem cor\r\n", "Cor: ", "Cor: sem cor\r\n"},
        {"Cor: SEM COR", "Tam: ", "Cor: SEM COR"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TGerais::VerificarCampo(u(c.texto), u(c.antes), fim), u(c.esperado)) << c.texto;
    // With a one-character end marker the value carries the marker, so a placeholder is kept.
    EXPECT_EQ(TGerais::VerificarCampo(u("Cor: SEM COR;"), u("Cor: "), u(";")), u("Cor: SEM COR;"));
}

// The start marker is always kept, but how much follows it is dropped depends on the marker
// lengths. With "<<" and ">>" the value and the end marker go. With "[" and "]", "ab[xyz]cd" loses
// "yz]c". Without an end marker, "ab<<xyz" loses only "x".
TEST(TGeraisTexto, EliminarCampoCutsTheFieldAfterTheStartMarker) {
    struct Caso {
        const char* texto;
        const char* antes;
        const char* depois;
        const char* esperado;
    } casos[] = {
        {"ab<<xyz>>cd", "<<", ">>", "ab<<cd"},
        {"<<>>fim", "<<", ">>", "<<fim"},
        {"ab[xyz]cd", "[", "]", "ab[xd"},
        {"ab<<xyz", "<<", ">>", "ab<<yz"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TGerais::EliminarCampo(u(c.texto), u(c.antes), u(c.depois)), u(c.esperado)) << c.texto;
}

} // namespace
