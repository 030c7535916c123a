/*
 * Checks that VariantToJSON maps each kind of QVariant to the expected compact JSON text, read
 * back through dump(). Invalid values, null pointers and QObject pointers become null. Booleans
 * and signed or floating numbers stay numbers, dates and date-times become UTC ISO strings with
 * milliseconds, and unsigned integers become strings. Each row of casos is one instance of the
 * parameterised test.
 */
#include "gateways/evolution/VariantToJSON.h"

#include <QDateTime>
#include <QObject>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct Caso {
    const char* nome;
    QVariant valor;
    std::string json;
};

// Gives the object-reference case a live QObject to point at for the whole run.
QObject objeto;

const Caso casos[] = {
    {"invalid", QVariant(), "null"},
    {"nullptr", QVariant::fromValue(nullptr), "null"},
    {"object reference", QVariant::fromValue(&objeto), "null"},
    {"false", QVariant(false), "false"},
    {"true", QVariant(true), "true"},
    {"int", QVariant(-42), "-42"},
    {"short", QVariant::fromValue(short(7)), "7"},
    {"64-bit keeps its value", QVariant::fromValue(qint64(5000000000)), "5000000000"},
    {"double", QVariant(1.5), "1.5"},
    {"float", QVariant::fromValue(0.25f), "0.25"},
    {"date and time as UTC", QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))),
     R"("2024-01-02T03:04:05.006Z")"},
    {"date", QVariant(QDate(2024, 12, 31)), R"("2024-12-31T00:00:00.000Z")"},
    {"text", QVariant(QStringLiteral("olá")), R"("olá")"},
    {"unsigned as text", QVariant(7u), R"("7")"},
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class VariantParaJson : public testing::TestWithParam<Caso> {};

TEST_P(VariantParaJson, MapsTheKindOfValue) {
    EXPECT_EQ(VariantToJSON(GetParam().valor).dump(), GetParam().json);
}

// Instances are named by index because gtest accepts only letters, digits and underscores in
// names, and the descriptive names break that rule; PrintTo shows them when a case fails.
INSTANTIATE_TEST_SUITE_P(Tipos, VariantParaJson, testing::ValuesIn(casos),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
