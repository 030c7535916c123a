/*
 * Checks how textosComoUtf16 rewrites a statement for the FreeTDS driver. Text with characters
 * beyond ASCII is sent as UTF-16LE bytes, and each of its placeholders is wrapped in CAST(... AS
 * NVARCHAR(MAX)). Every other parameter and every other placeholder is left as written.
 */
#include "db/ParametrosFreeTds.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Reads the bytes as UTF-16 little-endian, one character for every two bytes.
QString deUtf16le(const QByteArray& bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

TEST(ParametrosFreeTds, TextBeyondAsciiTravelsAsUtf16AndIsCastBack) {
    const QString mensagem = QStringLiteral("Pedido pronto 👍 ação");
    // Only pMensagem holds non-ASCII text, so it is the only placeholder wrapped; the phone number
    // is plain ASCII and stays a QString.
    const ComandoPreparado c =
        textosComoUtf16(QStringLiteral("Insert Into T (Mensagem, Fone, Ordem) Values (:pMensagem, :pFone, :pOrdem)"),
                        {{"pMensagem", mensagem}, {"pFone", QStringLiteral("5582999@c.us")}, {"pOrdem", 12}});
    EXPECT_EQ(c.texto,
              QStringLiteral(
                  "Insert Into T (Mensagem, Fone, Ordem) Values (CAST(:pMensagem AS NVARCHAR(MAX)), :pFone, :pOrdem)"));
    ASSERT_EQ(c.parametros.size(), 3u);
    // The converted value is carried as raw bytes, not as a string.
    ASSERT_EQ(c.parametros[0].second.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(deUtf16le(c.parametros[0].second.toByteArray()), mensagem);
    EXPECT_EQ(c.parametros[1].second, QVariant(QStringLiteral("5582999@c.us")));
    EXPECT_EQ(c.parametros[2].second, QVariant(12));
}

// Here p holds "é", which is converted, and pOutro holds "e", which is not, so only :p may change.
TEST(ParametrosFreeTds, OnlyThePlaceholdersOfTheConvertedValuesChange) {
    struct Caso {
        const char* texto;
        const char* esperado;
    } casos[] = {
        // A longer name that starts like the converted one is another placeholder.
        {"Where A = :p And B = :pOutro", "Where A = CAST(:p AS NVARCHAR(MAX)) And B = :pOutro"},
        // Every use of the converted placeholder.
        {"Set A = :p Where B Like '%' + :p + '%'",
         "Set A = CAST(:p AS NVARCHAR(MAX)) Where B Like '%' + CAST(:p AS NVARCHAR(MAX)) + '%'"},
        // Quoted text and bracketed names are not placeholders.
        {"Select ':p', [a:p], \"b:p\" From T Where C = :p",
         "Select ':p', [a:p], \"b:p\" From T Where C = CAST(:p AS NVARCHAR(MAX))"},
        // A doubled colon is T-SQL's, not a placeholder.
        {"Select geography::p, :p", "Select geography::p, CAST(:p AS NVARCHAR(MAX))"},
    };
    for (const Caso& c : casos) {
        const ComandoPreparado r =
            textosComoUtf16(QLatin1String(c.texto), {{"p", QStringLiteral("é")}, {"pOutro", QStringLiteral("e")}});
        EXPECT_EQ(r.texto, QLatin1String(c.esperado)) << c.texto;
    }
}

TEST(ParametrosFreeTds, PlainStatementsAreLeftAsWritten) {
    const QString texto = QStringLiteral("Update T Set A = :a, B = :b, C = :c Where D = :d");
    // ASCII text, null, an empty string and an integer all need no conversion, so the text and the
    // list come back equal, order included.
    const Parametros parametros = {{"a", QStringLiteral("Erro 0")}, {"b", QVariant()}, {"c", QString()}, {"d", 5}};
    const ComandoPreparado c = textosComoUtf16(texto, parametros);
    EXPECT_EQ(c.texto, texto);
    EXPECT_EQ(c.parametros, parametros);
}

} // namespace
