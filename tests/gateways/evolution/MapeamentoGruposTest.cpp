/*
 * Tests mapeamento_grupos::lerGrupos and lerMembrosGrupo together with
 * mapeamento_etiquetas::lerEtiquetas, which turn parsed JSON arrays into TGrupos, TGrupoMembros
 * and TEtiquetas. The group table fixes how each JSON kind converts: numbers become text, a null
 * description becomes the text "null", times are taken only from integers that fit in 64 bits, and
 * flags only from JSON booleans. The member tests show that an error in the middle of a list still
 * leaves it at full length.
 */
#include "gateways/evolution/MapeamentoGrupos.h"
#include "comum/Erro.h"
#include "gateways/evolution/MapeamentoEtiquetas.h"
#include "JsonTeste.h"

#include <gtest/gtest.h>
#include <limits>

using namespace talvora;

namespace {

struct CasoGrupo {
    const char* elemento;
    TGrupo esperado;
};

// Numeric id and subject become decimal text. A string, a null, a value past the 64-bit range or
// any fraction, even .0, leaves a time at 0, and a string or number leaves a flag false.
const CasoGrupo casosGrupos[] = {
    {R"({"id":"120363025@g.us","subject":"Clientes VIP","subjectOwner":"5582991234567@s.whatsapp.net",
        "subjectTime":1700000000,"pictureUrl":null,"size":3,"creation":1690000000123,
        "owner":"5582991234567@s.whatsapp.net","desc":"Promoções","descId":"3EB0","restrict":false,"announce":true})",
     {"120363025@g.us", "Clientes VIP", "5582991234567@s.whatsapp.net", 1700000000, 1690000000123,
      "5582991234567@s.whatsapp.net", "Promoções", "3EB0", false, true}},
    // a null gives the text null; times only from numbers; flags only from JSON booleans
    {R"({"id":"g@g.us","desc":null,"descId":null,"subjectTime":"1700000000","creation":null,"restrict":"true",
        "announce":1})",
     {"g@g.us", "", "", 0, 0, "", "null", "null", false, false}},
    {R"({"id":12036,"subject":7,"restrict":true})", {"12036", "7", "", 0, 0, "", "", "", true, false}},
    {R"({})", TGrupo{}},
    // times are 64-bit integers: the ends of the range are kept, anything past them or with a fraction gives 0
    {R"({"subjectTime":9223372036854775807,"creation":-9223372036854775808})",
     {"", "", "", 9223372036854775807, std::numeric_limits<qint64>::min(), "", "", "", false, false}},
    {R"({"subjectTime":9223372036854775808,"creation":18446744073709551615})", TGrupo{}},
    {R"({"subjectTime":1e300,"creation":-1e300})", TGrupo{}},
    {R"({"subjectTime":1700000000.5,"creation":1690000000.0})", TGrupo{}},
};

void PrintTo(const CasoGrupo& c, std::ostream* os) {
    *os << c.elemento;
}

class ListaDeGrupos : public testing::TestWithParam<CasoGrupo> {};

TEST_P(ListaDeGrupos, MapsEachElement) {
    // A second element follows each case to show that the list keeps its order and its length.
    const TGrupos lidos = mapeamento_grupos::lerGrupos(Json::array({json(GetParam().elemento), json(R"({"id":"2"})")}));
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[0], GetParam().esperado);
    EXPECT_EQ(lidos[1].ID, "2");
}

INSTANTIATE_TEST_SUITE_P(Mapeamento, ListaDeGrupos, testing::ValuesIn(casosGrupos),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(ListaDeGrupos, WrongShapesFail) {
    // A lone object, an array holding null and a string all throw.
    for (const char* texto : {R"({"id":"g"})", R"([{"id":"g"},null])", R"("x")"})
        EXPECT_THROW(mapeamento_grupos::lerGrupos(json(texto)), Erro) << texto;
}

struct CasoMembro {
    const char* admin;
    bool esperado;
};

// Only null and the empty string give false: false, 0 and a space all count as admin.
const CasoMembro casosMembros[] = {
    {"null", false}, {R"("")", false}, {R"("admin")", true}, {R"("superadmin")", true},
    {"false", true}, {R"(" ")", true}, {"0", true},
};

void PrintTo(const CasoMembro& c, std::ostream* os) {
    *os << "admin " << c.admin;
}

class MembrosDeGrupo : public testing::TestWithParam<CasoMembro> {};

TEST_P(MembrosDeGrupo, AdminIsAnyNonEmptyText) {
    const std::string texto =
        std::string(R"({"participants":[{"id":"5582991234567@s.whatsapp.net","admin":)") + GetParam().admin + "}]}";
    TGrupoMembros membros;
    mapeamento_grupos::lerMembrosGrupo(Json::parse(texto), membros);
    ASSERT_EQ(membros.size(), 1);
    EXPECT_EQ(membros[0], (TGrupoMembro{"5582991234567@s.whatsapp.net", GetParam().esperado}));
}

INSTANTIATE_TEST_SUITE_P(Mapeamento, MembrosDeGrupo, testing::ValuesIn(casosMembros),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(MembrosDeGrupo, AnErrorInTheMiddleKeepsTheFullLengthWithUnreadEntriesEmpty) {
    TGrupoMembros membros;
    // The list already has three entries before the throw: the first is read, the second keeps its
    // id but has no admin, and the third stays default.
    EXPECT_THROW(mapeamento_grupos::lerMembrosGrupo(json(R"({"participants":[{"id":"a","admin":"admin"},
        {"id":"b"},{"id":"c","admin":null}]})"),
                                                    membros),
                 Erro);
    ASSERT_EQ(membros.size(), 3);
    EXPECT_EQ(membros[0], (TGrupoMembro{"a", true}));
    EXPECT_EQ(membros[1], (TGrupoMembro{"b", false}));
    EXPECT_EQ(membros[2], TGrupoMembro{});
}

TEST(MembrosDeGrupo, WrongShapesFail) {
    // A missing participants member, a non-array participants, a bare array, a member without id
    // and a non-object member all throw.
    for (const char* texto : {R"({"participant":[]})", R"({"participants":{}})", R"([])",
                              R"({"participants":[{"admin":null}]})", R"({"participants":["x"]})"}) {
        TGrupoMembros membros;
        EXPECT_THROW(mapeamento_grupos::lerMembrosGrupo(json(texto), membros), Erro) << texto;
    }
}

TEST(Etiquetas, MissingAndNullMembersGiveEmptyText) {
    const TEtiquetas lidas =
        mapeamento_etiquetas::lerEtiquetas(json(R"([{"id":"1","name":"Novo cliente","color":1,"predefinedId":"1"},
                 {"id":"2","name":"Pago","color":null},{}])"));
    ASSERT_EQ(lidas.size(), 3);
    EXPECT_EQ(lidas[0], (TEtiqueta{"1", "Novo cliente", "1", "1"}));
    EXPECT_EQ(lidas[1], (TEtiqueta{"2", "Pago", "", ""}));
    EXPECT_EQ(lidas[2], TEtiqueta{});
    // A lone object, or an array holding a number, throws.
    EXPECT_THROW(mapeamento_etiquetas::lerEtiquetas(json(R"({"id":"1"})")), Erro);
    EXPECT_THROW(mapeamento_etiquetas::lerEtiquetas(json(R"([1])")), Erro);
}

} // namespace
