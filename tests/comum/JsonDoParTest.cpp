#include "comum/JsonDoPar.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

QByteArray arrays(int niveis, const QByteArray& dentro = {}) {
    return QByteArray(niveis, '[') + dentro + QByteArray(niveis, ']');
}

TEST(JsonDoPar, NestingIsCountedOutsideStringsOnly) {
    const struct Caso {
        const char* nome;
        QByteArray texto;
        bool aceito;
    } casos[] = {
        {"64 levels", arrays(64), true},
        {"65 levels", arrays(65), false},
        {"objects and arrays mixed", "{\"a\":" + arrays(62, "{\"b\":1}") + "}", true},
        {"one object too many", "{\"a\":" + arrays(63, "{\"b\":1}") + "}", false},
        {"siblings do not add up", "[" + arrays(63) + "," + arrays(63) + "]", true},
        {"brackets inside a string", "[\"" + QByteArray(1000, '[') + "\"]", true},
        {"an escaped quote does not end the string", "[\"\\\"" + QByteArray(1000, '{') + "\"]", true},
        {"an escaped backslash does end it", "[\"\\\\\"," + arrays(64) + "]", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(aninhamentoJsonAceitavel(c.texto), c.aceito) << c.nome;
}

TEST(JsonDoPar, ReadsAnswersUpToTheBoundAndRefusesDeeperOnesAsNotJson) {
    const auto raso = lerJson("{\"a\":" + arrays(63, "7") + "}");
    ASSERT_TRUE(raso);
    EXPECT_EQ(raso->dump(), "{\"a\":" + arrays(63, "7").toStdString() + "}");
    EXPECT_FALSE(lerJson(arrays(70000)));
    EXPECT_FALSE(lerJson("{\"a\":"));
    EXPECT_FALSE(lerJson(""));
}

} // namespace
