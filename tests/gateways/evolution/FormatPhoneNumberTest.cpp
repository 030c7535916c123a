#include "ApiFonivoTeste.h"

#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;

namespace {

struct CasoTelefone {
    const char* ddd;
    const char* entrada;
    const char* esperado;
};

void PrintTo(const CasoTelefone& c, std::ostream* os) {
    *os << "DDD " << c.ddd << " '" << c.entrada << "'";
}

class FormatPhoneNumber : public ::testing::TestWithParam<CasoTelefone> {};

TEST_P(FormatPhoneNumber, NormalisesToCountryAreaAndLocalNumber) {
    ApiFonivoTeste api;
    api.setCodigoPais(QStringLiteral("55"));
    api.setDDDPadrao(QString::fromUtf8(GetParam().ddd));
    EXPECT_EQ(api.FormatPhoneNumber(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, FormatPhoneNumber,
    ::testing::Values(
        // Every row of the normalisation table, with the default area code 82.
        CasoTelefone{"82", "(82) 9 9123-4567", "5582991234567"},  // 11 digits
        CasoTelefone{"82", "9123-4567", "558291234567"},          // 8 digits
        CasoTelefone{"82", "99123-4567", "558291234567"},         // 9 digits, 82 > 35: leading 9 dropped
        CasoTelefone{"82", "(11) 9123-4567", "5511991234567"},    // 10 digits, 11 < 35: 9 added
        CasoTelefone{"82", "(82) 9123-4567", "558291234567"},     // 10 digits, 82: no 9
        CasoTelefone{"82", "+55 11 9123-4567", "5511991234567"},  // 12 digits, area 11
        CasoTelefone{"82", "+55 82 9123-4567", "558291234567"},   // 12 digits, area 82
        CasoTelefone{"82", "+44 11 99123-4567", "5511991234567"}, // 13 digits: country code replaced
        CasoTelefone{"82", "(82) 9 9123-4567 ", "5582991234567"}, CasoTelefone{"82", "123", "123"},
        CasoTelefone{"82", "", ""}, CasoTelefone{"82", "a1b2c3", "123"},
        CasoTelefone{"82", "55 82 99123-45678", "55829912345678"}, // 14 digits: digits alone
        CasoTelefone{"82", "120363025246125486@g.us", "120363025246125486@g.us"},
        CasoTelefone{"82", "Grupo (loja) 1203@g.us", "Grupo (loja) 1203@g.us"},
        CasoTelefone{"82", "1203@G.US", "1203"}, // the group test is case-sensitive
        // The two comparisons differ at exactly 35.
        CasoTelefone{"35", "99123-4567", "5535991234567"},      // 9 digits, 35 is not greater than 35
        CasoTelefone{"35", "(35) 9123-4567", "553591234567"},   // 10 digits, 35 is not less than 35
        CasoTelefone{"35", "+55 35 9123-4567", "553591234567"}, // 12 digits, same
        CasoTelefone{"34", "(34) 9123-4567", "5534991234567"}, CasoTelefone{"36", "99123-4567", "553691234567"},
        CasoTelefone{"11", "9123-4567", "551191234567"},         // 8 digits: never a 9 added
        CasoTelefone{"11", "(99) 9 9123-4567", "5599991234567"}, // 11 digits keep all nine local digits
        CasoTelefone{"ab", "99123-4567", "55ab991234567"}));     // area code text that is no number counts as 0

TEST(FormatPhoneNumberPadrao, TheComponentsOwnDefaultsAreCountry55AndArea99) {
    ApiFonivoTeste api;
    EXPECT_EQ(api.FormatPhoneNumber(QStringLiteral("99123-4567")), QStringLiteral("559991234567"));
    EXPECT_EQ(api.FormatPhoneNumber(QStringLiteral("9123-4567")), QStringLiteral("559991234567"));
    api.setCodigoPais(QStringLiteral("351"));
    EXPECT_EQ(api.FormatPhoneNumber(QStringLiteral("(21) 99123-4567")), QStringLiteral("35121991234567"));
}

TEST(SoNumeros, KeepsOnlyTheAsciiDigitsInOrder) {
    EXPECT_EQ(TApiFonivo::SoNumeros(QStringLiteral("+55 (82) 9.9123-4567@c.us")), QStringLiteral("5582991234567"));
    EXPECT_EQ(TApiFonivo::SoNumeros(QStringLiteral("sem dígitos")), QString());
    // Digits of other scripts are not "0" to "9".
    EXPECT_EQ(TApiFonivo::SoNumeros(QStringLiteral("١٢3")), QStringLiteral("3"));
}

} // namespace
