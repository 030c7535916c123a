/*
 * Tests how parsed JSON answers become instance records: lerInstancias reads list answers,
 * lerDadosInstancia reads one wrapped instance, lerInstanciaCriada reads the creation answer and
 * lerStatusInstancia reads the connection state. Table rows pair one JSON element with the
 * TInstanceDetail it must map to, covering the member names of both generations, which of two
 * alternative members wins, nulls, and the limits of the counters. Each list row is followed by a
 * plain second element, so every case also checks that mapping one element leaves the next one
 * intact. Wrong shapes must throw Erro, while an absent optional piece gives an empty result.
 */
#include "gateways/evolution/MapeamentoInstancias.h"
#include "comum/Erro.h"
#include "JsonTeste.h"

#include <gtest/gtest.h>
#include <limits>

using namespace talvora;
namespace mi = talvora::mapeamento_instancias;

namespace {

// One table row: nome is the label PrintTo shows when the row fails, elemento is the JSON text of
// a single array element, and esperado is the record that element must produce.
struct CasoLista {
    const char* nome;
    const char* elemento;
    TInstanceDetail esperado;
};

// Expected record for the generation 2 row: Owner comes from "profileName", ApiKey from "token",
// and the other members take their row members one to one.
TInstanceDetail geracao2() {
    TInstanceDetail d;
    d.InstanceId = "a1b2";
    d.InstanceName = "loja";
    d.ConnectionStatus = "open";
    d.ClientName = "evolution_exchange";
    d.PhoneNumber = "5582991234567";
    d.ApiKey = "TOKEN-2";
    d.Owner = "Loja Centro";
    d.ProfilePictureUrl = "https://pps.whatsapp.net/v/x.jpg";
    d.Integration = "WHATSAPP-BAILEYS";
    // Values follow the members of the row's Setting object in their order, from rejectCall
    // through updatedAt.
    d.Settings = {false,
                  "Não atendemos ligações",
                  true,
                  false,
                  true,
                  false,
                  false,
                  "2025-01-01T10:00:00.000Z",
                  "2025-01-02T10:00:00.000Z"};
    // Counters in the order Message, Contact, Chat: the number 120 is kept, the text "35" is read
    // as 35, and the text "many" cannot be read and counts as 0.
    d.Count = {120, 35, 0};
    return d;
}

// Expected record for the element wrapped in "instance": PhoneNumber is the part of owner before
// '@', "status" fills ConnectionStatus, and the null profilePictureUrl leaves its member empty.
TInstanceDetail geracao1() {
    TInstanceDetail d;
    d.InstanceName = "loja";
    d.InstanceId = "9f1c";
    d.PhoneNumber = "558291234567";
    d.Owner = "Loja";
    d.ConnectionStatus = "open";
    d.ApiKey = "K1";
    return d;
}

// Builds a default record and applies one change, so each row states only how its result differs
// from an empty record.
TInstanceDetail com(std::function<void(TInstanceDetail&)> ajuste) {
    TInstanceDetail d;
    ajuste(d);
    return d;
}

const CasoLista casosLista[] = {
    {"generation 2 row", R"({"id":"a1b2","name":"loja","connectionStatus":"open",
        "ownerJid":"5582991234567@s.whatsapp.net","profileName":"Loja Centro",
        "profilePicUrl":"https://pps.whatsapp.net/v/x.jpg","integration":"WHATSAPP-BAILEYS","number":"5582991234567",
        "token":"TOKEN-2","clientName":"evolution_exchange","disconnectionReasonCode":null,"disconnectionObject":null,
        "Setting":{"rejectCall":false,"msgCall":"Não atendemos ligações","groupsIgnore":true,"alwaysOnline":false,
        "readMessages":true,"readStatus":false,"syncFullHistory":false,"createdAt":"2025-01-01T10:00:00.000Z",
        "updatedAt":"2025-01-02T10:00:00.000Z"},"_count":{"Message":120,"Contact":"35","Chat":"many"}})",
     geracao2()},
    {"generation 1 element wrapping an instance", R"({"instance":{"instanceName":"loja","instanceId":"9f1c",
        "owner":"558291234567@s.whatsapp.net","profileName":"Loja","profilePictureUrl":null,"status":"open",
        "apikey":"K1"}})",
     geracao1()},
    {"status wins over connectionStatus, ownerJid without @ gives no number",
     R"({"status":"close","connectionStatus":"open","ownerJid":"5582991234567"})",
     com([](auto& d) { d.ConnectionStatus = "close"; })},
    {"owner wins over ownerJid", R"({"ownerJid":"111@s.whatsapp.net","owner":"222@s.whatsapp.net"})",
     com([](auto& d) { d.PhoneNumber = "222"; })},
    {"a null owner leaves the ownerJid number", R"({"ownerJid":"111@s.whatsapp.net","owner":null})",
     com([](auto& d) { d.PhoneNumber = "111"; })},
    {"first present name wins even when null; numbers give digits",
     R"({"instanceId":null,"id":"x","name":42,"apikey":null,"token":"T"})", com([](auto& d) {
         // "instanceId" is present, so it wins over "id" even though it is null, and the null
         // becomes the text "null"; the number 42 becomes "42"; the null "apikey" likewise beats
         // "token".
         d.InstanceId = "null";
         d.InstanceName = "42";
         d.ApiKey = "null";
     })},
    {"every nullable member null", R"({"clientName":null,"ownerJid":null,"profileName":null,"profilePicUrl":null,
        "disconnectionReasonCode":null,"disconnectionObject":null,"integration":null,
        "Setting":{"msgCall":null,"createdAt":null,"updatedAt":null},"_count":{"Message":null}})",
     TInstanceDetail{}},
    {"settings in lower case win over Setting; a disconnection object keeps its JSON text",
     R"({"settings":{"rejectCall":true,"alwaysOnline":"true"},"Setting":{"groupsIgnore":true},
        "disconnectionReasonCode":401,"disconnectionObject":{"error":"x"}})",
     com([](auto& d) {
         // Lower-case "settings" replaces "Setting" entirely, so groupsIgnore from Setting is not
         // taken; the text "true" is accepted as a boolean, the code 401 becomes "401", and the
         // object is kept as compact JSON text.
         d.Settings.RejectCall = true;
         d.Settings.AlwaysOnline = true;
         d.DisconnectionReasonCode = "401";
         d.DisconnectionObject = R"({"error":"x"})";
     })},
    {"an instance member that is not an object is not a wrapper", R"({"instance":"x","name":"n"})",
     com([](auto& d) { d.InstanceName = "n"; })},
    {"counters at the ends of the 32-bit range", R"({"_count":{"Message":2147483647,"Contact":-2147483648}})",
     com([](auto& d) {
         // The minimum comes from numeric_limits because the literal -2147483648 in C++ is the
         // negation of a value that does not fit in an int.
         d.Count = {2147483647, std::numeric_limits<qint32>::min(), 0};
     })},
    {"counters past the 32-bit range, fractions and huge numbers count as 0",
     R"({"_count":{"Message":2147483648,"Contact":-2147483649,"Chat":1e300}})", TInstanceDetail{}},
    {"counters past the 64-bit range count as 0",
     R"({"_count":{"Message":18446744073709551615,"Contact":-1e19,"Chat":3.0}})", TInstanceDetail{}},
};

// Lets the test output label a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const CasoLista& c, std::ostream* os) {
    *os << c.nome;
}

class ListaDeInstancias : public testing::TestWithParam<CasoLista> {};

// The second element "segunda" must still be mapped after the element under test, proving one odd
// element neither stops nor disturbs the rest of the list.
TEST_P(ListaDeInstancias, MapsEachElement) {
    const CasoLista& c = GetParam();
    Json resposta = Json::array();
    resposta.push_back(json(c.elemento));
    resposta.push_back(json(R"({"name":"segunda"})"));
    const TInstances lidas = mi::lerInstancias(resposta);
    ASSERT_EQ(lidas.size(), 2);
    EXPECT_EQ(lidas[0], c.esperado);
    EXPECT_EQ(lidas[1].InstanceName, "segunda");
}

// Rows are named by index because test names may hold only letters, digits and underscores, and
// each nome holds spaces.
INSTANTIATE_TEST_SUITE_P(Mapeamento, ListaDeInstancias, testing::ValuesIn(casosLista),
                         [](const auto& info) { return std::to_string(info.index); });

// Failing shapes: a wrapper holding an empty object, a top level that is not an array, null, a
// null setting, the text "sim" or the number 1 where a boolean is needed, and an element that is
// not an object; "true" as text is accepted elsewhere, "sim" is not.
TEST(ListaDeInstancias, WrongShapesFail) {
    for (const char* texto :
         {R"({"instance":{}})", R"("x")", "null", R"([{"Setting":{"rejectCall":null}}])",
          R"([{"settings":{"readStatus":"sim"}}])", R"([{"Setting":{"groupsIgnore":1}}])", R"([["not an object"]])"})
        EXPECT_THROW(mi::lerInstancias(json(texto)), Erro) << texto;
    // An empty array is not an error and yields an empty list.
    EXPECT_TRUE(mi::lerInstancias(json("[]")).isEmpty());
}

// The single-object reader fills different members from the list mapping: Owner keeps the whole
// jid, ProfileName and Status get their own members, 7 and true become text, and the webhook comes
// from the nested integration object while Integration stays empty.
TEST(DadosDeInstancia, ReadsTheSingleObjectOfGeneration1) {
    const auto d = mi::lerDadosInstancia(json(R"({"instance":{"instanceName":"loja","instanceId":"9f1c",
        "owner":"558291234567@s.whatsapp.net","profileName":"Loja","profilePictureUrl":null,"profileStatus":7,
        "status":"open","serverUrl":"https://evo.exemplo","apikey":true,
        "integration":{"integration":"WHATSAPP-BUSINESS","webhook_wa_business":"https://evo.exemplo/wa"}}})"));
    ASSERT_TRUE(d);
    TInstanceDetail esperado;
    esperado.InstanceName = "loja";
    esperado.InstanceId = "9f1c";
    esperado.Owner = "558291234567@s.whatsapp.net";
    esperado.ProfileName = "Loja";
    esperado.ProfileStatus = "7";
    esperado.Status = "open";
    esperado.ServerUrl = "https://evo.exemplo";
    esperado.ApiKey = "true";
    esperado.WebhookWaBusiness = "https://evo.exemplo/wa";
    EXPECT_EQ(*d, esperado);
}

// Object and array values leave their members empty and a text integration is ignored; no
// "instance" or a null one gives nothing, while an array at the top level throws.
TEST(DadosDeInstancia, ObjectsAndNullsGiveEmptyFieldsAndOtherShapesGiveNothingOrFail) {
    const auto d = mi::lerDadosInstancia(json(R"({"instance":{"instanceName":{"a":1},"owner":[1],
        "integration":"WHATSAPP-BAILEYS"}})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, TInstanceDetail{});
    EXPECT_FALSE(mi::lerDadosInstancia(json(R"({"status":404})")));
    EXPECT_FALSE(mi::lerDadosInstancia(json(R"({"instance":null})")));
    EXPECT_THROW(mi::lerDadosInstancia(json(R"([{"instance":{}}])")), Erro);
}

// The key comes from "hash" as text in generation 2 or from hash.apikey in generation 1; with no
// instanceId the id is empty; members are in the order name, status, key, id.
TEST(InstanciaCriada, ReadsBothGenerationsOfHash) {
    const auto v2 = mi::lerInstanciaCriada(json(R"({"instance":{"instanceName":"loja","instanceId":"id-2",
        "integration":"WHATSAPP-BAILEYS","status":"close"},"hash":"TOKEN-2","settings":{}})"));
    ASSERT_TRUE(v2);
    EXPECT_EQ(*v2, (TInstanceResponse{"loja", "close", "TOKEN-2", "id-2"}));
    const auto v1 = mi::lerInstanciaCriada(
        json(R"({"instance":{"instanceName":"loja","status":"created"},"hash":{"apikey":"K1"}})"));
    ASSERT_TRUE(v1);
    EXPECT_EQ(*v1, (TInstanceResponse{"loja", "created", "K1", ""}));
}

// An absent or null hash, or no "instance", gives nothing; an instance without instanceName, a
// hash object without apikey, or an array at the top level throws.
TEST(InstanciaCriada, MissingPiecesGiveNothingOrFail) {
    EXPECT_FALSE(mi::lerInstanciaCriada(json(R"({"instance":{"instanceName":"l","status":"s"}})")));
    EXPECT_FALSE(mi::lerInstanciaCriada(json(R"({"instance":{"instanceName":"l","status":"s"},"hash":null})")));
    EXPECT_FALSE(mi::lerInstanciaCriada(json(R"({"hash":"x"})")));
    EXPECT_THROW(mi::lerInstanciaCriada(json(R"({"instance":{"status":"s"},"hash":"x"})")), Erro);
    EXPECT_THROW(mi::lerInstanciaCriada(json(R"({"instance":{"instanceName":"l","status":"s"},"hash":{}})")), Erro);
    EXPECT_THROW(mi::lerInstanciaCriada(json(R"([{"instance":{}}])")), Erro);
}

// Unlike the other readers this one has no empty result: a missing instanceName or state, a
// missing wrapper, or a wrapper or top level of the wrong kind all throw.
TEST(StatusDeInstancia, EveryMemberIsRequired) {
    EXPECT_EQ(mi::lerStatusInstancia(json(R"({"instance":{"instanceName":"loja","state":"open"}})")),
              (TInstanceStatus{"loja", "open"}));
    for (const char* texto : {R"({"instance":{"instanceName":"loja"}})", R"({"instance":{"state":"open"}})",
                              R"({"state":"open"})", R"([])", R"({"instance":[]})"})
        EXPECT_THROW(mi::lerStatusInstancia(json(texto)), Erro) << texto;
}

} // namespace
