/*
 * Tests the mapeamento_contatos readers that turn parsed JSON into contacts. lerContatos maps an
 * array of rows from either server generation into TContatos, lerDadosContato fills one TContato
 * in place from a contact answer, and lerFotoPerfil returns a TFotoPerfilResponse. The cases fix
 * which member each field is taken from, what null or missing members give, and which shapes throw
 * Erro.
 */
#include "gateways/evolution/MapeamentoContatos.h"
#include "comum/Erro.h"
#include "JsonTeste.h"

#include <gtest/gtest.h>

using namespace talvora;
namespace mc = talvora::mapeamento_contatos;

namespace {

struct CasoContato {
    const char* elemento;
    TContato esperado;
};

const CasoContato casosContatos[] = {
    // generation 2 row
    {R"({"id":"clx1","remoteJid":"5582991234567@s.whatsapp.net","pushName":"Ana","profilePicUrl":"https://p/a.jpg"})",
     {"5582991234567", "Ana", "https://p/a.jpg"}},
    // generation 1 row
    {R"({"id":"5582991234567@s.whatsapp.net","owner":"loja","profilePictureUrl":"https://p/b.jpg"})",
     {"5582991234567", "", "https://p/b.jpg"}},
    // a null remoteJid decides: "number" is not tried
    {R"({"remoteJid":null,"number":"5582991234567","pushName":null,"name":"Bia","profilePicUrl":null})", {"", "", ""}},
    {R"({"jid":"5511@s.whatsapp.net","number":"x","name":"Caio","profilePictureUrl":"u"})", {"5511", "Caio", "u"}},
    {R"({"number":5582991234567})", {"5582991234567", "", ""}},
    // the suffix goes wherever it stands; other addresses stay
    {R"({"remoteJid":"a@s.whatsapp.net,b@s.whatsapp.net"})", {"a,b", "", ""}},
    {R"({"remoteJid":"120363@g.us","pushName":"Grupo"})", {"120363@g.us", "Grupo", ""}},
    {R"({})", {"", "", ""}},
};

void PrintTo(const CasoContato& c, std::ostream* os) {
    *os << c.elemento;
}

class ListaDeContatos : public testing::TestWithParam<CasoContato> {};

TEST_P(ListaDeContatos, MapsEachElement) {
    // Each case is followed by a second row, so the test also proves that the list keeps its order
    // and that one odd element does not spoil the next.
    Json resposta = Json::array({json(GetParam().elemento), json(R"({"remoteJid":"2@s.whatsapp.net"})")});
    const TContatos lidos = mc::lerContatos(resposta);
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[0], GetParam().esperado);
    EXPECT_EQ(lidos[1].fone, "2");
}

INSTANTIATE_TEST_SUITE_P(Mapeamento, ListaDeContatos, testing::ValuesIn(casosContatos),
                         [](const auto& info) { return std::to_string(info.index); });

// A lone object, an array with a non-object element, null and a string all throw.
TEST(ListaDeContatos, WrongShapesFail) {
    for (const char* texto : {R"({"remoteJid":"x"})", R"([{"remoteJid":"x"},"y"])", "null", R"("x")"})
        EXPECT_THROW(mc::lerContatos(json(texto)), Erro) << texto;
}

TEST(DadosDoContato, ReadsWuidPictureAndOptionalName) {
    TContato c;
    // Here wuid is kept whole, suffix included, unlike the phone taken from a list row.
    mc::lerDadosContato(json(R"({"wuid":"5582991234567@s.whatsapp.net","name":"Ana","numberExists":true,
        "picture":"https://p/a.jpg","status":{"status":"oi"},"isBusiness":false})"),
                        c);
    EXPECT_EQ(c, (TContato{"5582991234567@s.whatsapp.net", "Ana", "https://p/a.jpg"}));
    TContato semNome;
    // A missing name or a null picture gives empty text.
    mc::lerDadosContato(json(R"({"wuid":"w","picture":null})"), semNome);
    EXPECT_EQ(semNome, (TContato{"w", "", ""}));
    TContato nulos;
    mc::lerDadosContato(json(R"({"wuid":null,"picture":"p","name":null})"), nulos);
    EXPECT_EQ(nulos, (TContato{"", "", "p"}));
}

TEST(DadosDoContato, EmptyOrNonObjectAnswersLeaveItEmptyAndMissingMembersKeepWhatWasRead) {
    // Empty objects, arrays and null are not contact answers: the contact is left empty and
    // nothing is thrown.
    for (const char* texto : {"{}", "[]", R"([{"wuid":"w","picture":"p"}])", "null"}) {
        TContato c;
        mc::lerDadosContato(json(texto), c);
        EXPECT_EQ(c, TContato{}) << texto;
    }
    TContato parcial;
    // A missing picture throws only after wuid and name were read, so wuid is already written
    // while name, read from the same answer, is not.
    EXPECT_THROW(mc::lerDadosContato(json(R"({"wuid":"w","name":"Ana"})"), parcial), Erro);
    EXPECT_EQ(parcial, (TContato{"w", "", ""}));
    TContato nada;
    // A missing wuid throws before any field is written.
    EXPECT_THROW(mc::lerDadosContato(json(R"({"picture":"p"})"), nada), Erro);
    EXPECT_EQ(nada, TContato{});
}

TEST(FotoDePerfil, BothMembersRequiredAndNullGivesEmpty) {
    // Both wuid and profilePictureUrl are required, a null URL gives empty text, and the third
    // field stays empty.
    EXPECT_EQ(mc::lerFotoPerfil(json(R"({"wuid":"5582991234567@s.whatsapp.net","profilePictureUrl":"https://p/a"})")),
              (TFotoPerfilResponse{"5582991234567@s.whatsapp.net", "https://p/a", ""}));
    EXPECT_EQ(mc::lerFotoPerfil(json(R"({"wuid":"w","profilePictureUrl":null})")), (TFotoPerfilResponse{"w", "", ""}));
    for (const char* texto : {R"({"wuid":"w"})", R"({"profilePictureUrl":"u"})", R"([])"})
        EXPECT_THROW(mc::lerFotoPerfil(json(texto)), Erro) << texto;
}

} // namespace
