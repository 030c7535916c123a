/*
 * Tests TApiFonivo's instance calls (create, change settings, list all, fetch one) against
 * ServidorFalso for the V1, V2 and Unknown server generations. Each test queues canned answers,
 * makes one call, then checks the recorded request (path, JSON body, key header) and the outcome:
 * the return value with its error text, the signal emitted, or the Erro thrown. EventosCriacao and
 * EventosInstancias attach to the API's signals before the call and record what each signal
 * carried, so a test can also prove that a failure emitted nothing.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The expected create body is kept without its closing brace, so a test appends either "}" alone
// or the Typebot members followed by "}".
const QByteArray kCorpoCriacao =
    R"({"instanceName":"loja","token":"chave-da-instancia","integration":"WHATSAPP-BAILEYS","qrcode":true,"reject_call":false,"groupsIgnore":true,"alwaysOnline":false,"readMessages":false,"readStatus":false,"syncFullHistory":false)";
// The generation 2 answer has "hash" as a plain string holding the new key.
const QByteArray kCriadaV2 =
    R"({"instance":{"instanceName":"loja","instanceId":"af6c5b7c-ee27-4f94","integration":"WHATSAPP-BAILEYS","status":"close"},"hash":"NOVA-CHAVE-2","settings":{"rejectCall":false}})";
// The generation 1 answer wraps the key as "hash.apikey" and has no instanceId.
const QByteArray kCriadaV1 =
    R"({"instance":{"instanceName":"loja","status":"created"},"hash":{"apikey":"NOVA-CHAVE-1"}})";

// Records what the creation event delivered and on which thread.
struct EventosCriacao {
    // The API object is the connection's context, and the handler records whether it ran on the
    // main thread, which the success test requires.
    explicit EventosCriacao(TApiFonivo& api) {
        QObject::connect(&api, &TApiFonivo::OnCriarInstancia, &api, [this](TApiFonivo*, const TInstanceResponse& r) {
            recebidas.append(r);
            naPrincipal = teste::naThreadPrincipal();
        });
    }
    QList<TInstanceResponse> recebidas;
    bool naPrincipal = false;
};

TEST(CriarInstancia, PostsTheDocumentedBodyWithTheGlobalKeyAndAdoptsTheNewKey) {
    // Each tuple holds a server answer, the key that ChaveApi must return afterwards and the
    // response the signal must carry; the V1 answer gives an empty instance id.
    for (const auto& [resposta, chave, esperado] :
         {std::tuple{kCriadaV2, "NOVA-CHAVE-2",
                     TInstanceResponse{"loja", "close", "NOVA-CHAVE-2", "af6c5b7c-ee27-4f94"}},
          std::tuple{kCriadaV1, "NOVA-CHAVE-1", TInstanceResponse{"loja", "created", "NOVA-CHAVE-1", ""}}}) {
        ServidorFalso s;
        s.enfileirar({201, resposta});
        ApiFonivoTeste api(s, TVersionOption::V2);
        EventosCriacao eventos(api);
        // The error text starts out non-empty, so the check below proves that a success clears it.
        QString erro = "antigo";
        EXPECT_TRUE(api.CriarInstancia(erro));
        EXPECT_EQ(erro, "");
        // After a successful create, the API adopts the key from the answer's hash in place of its
        // instance key.
        EXPECT_EQ(api.ChaveApi(), chave);
        ASSERT_EQ(eventos.recebidas.size(), 1);
        EXPECT_EQ(eventos.recebidas[0], esperado);
        EXPECT_TRUE(eventos.naPrincipal);
        // The create is a POST to /instance/create made with the global key, not with the
        // instance's own key.
        teste::verificarPostJson(s, s.ultima(), "/instance/create", kCorpoCriacao + "}", "chave-global");
    }
}

// No answers are queued, because only the three request bodies are checked: Typebot members are
// added only on the third call, where both the address and the name are set.
TEST(CriarInstancia, TypebotMembersFollowOnlyWhenAddressAndNameAreBothSet) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V1);
    api.setMensagemNaoReconhecida("Não entendi 🤔");
    QString erro;
    api.setUrlTypeBot("https://typebot.exemplo");
    api.CriarInstancia(erro);
    api.setUrlTypeBot("");
    api.setNomeTypeBot("atendimento");
    api.CriarInstancia(erro);
    api.setUrlTypeBot("https://typebot.exemplo");
    api.CriarInstancia(erro);
    const auto r = s.recebidas();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].corpo, kCorpoCriacao + "}");
    EXPECT_EQ(r[1].corpo, kCorpoCriacao + "}");
    // The Typebot members carry fixed values (expire 60, finish keyword #SAIR, delay 1000,
    // listening_from_me false) plus the configured unknown message.
    EXPECT_EQ(
        r[2].corpo,
        kCorpoCriacao +
            R"(,"typebot_url":"https://typebot.exemplo","typebot":"atendimento","typebot_expire":60,"typebot_keyword_finish":"#SAIR","typebot_delay_message":1000,"typebot_unknown_message":"Não entendi 🤔","typebot_listening_from_me":false})");
}

// Generation 2 sends the Typebot settings as a second POST to /typebot/settings/<instance>, signed
// with the key that the create answer just returned.
TEST(CriarInstancia, GenerationTwoGivesTheNewInstanceItsTypebotSettingsWithItsNewKey) {
    const QByteArray configuracoes =
        R"({"expire":60,"keywordFinish":"#SAIR","delayMessage":1000,"unknownMessage":"Não entendi 🤔","listeningFromMe":false,"stopBotFromMe":false,"keepOpen":false,"debounceTime":10})";
    ServidorFalso s;
    s.enfileirar({201, kCriadaV2});
    s.enfileirar({200, R"({"typebot":{"enabled":false}})"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    api.setUrlTypeBot("https://typebot.exemplo");
    api.setNomeTypeBot("atendimento");
    api.setMensagemNaoReconhecida("Não entendi 🤔");
    QString erro;
    EXPECT_TRUE(api.CriarInstancia(erro));
    EXPECT_EQ(erro, "");
    ASSERT_EQ(s.recebidas().size(), 2);
    EXPECT_EQ(s.recebidas()[0].alvo, "/instance/create");
    teste::verificarPostJson(s, s.recebidas()[1], "/typebot/settings/loja", configuracoes, "NOVA-CHAVE-2");

    // The instance exists even when its settings are refused: the key is kept, the failure told.
    s.enfileirar({201, kCriadaV2});
    // The second create succeeds but its settings call gets a 400, so CriarInstancia returns false
    // with a prefixed message.
    s.enfileirar(teste::erroEvolution(400, R"([["instance requires property \"expire\""]])"));
    EXPECT_FALSE(api.CriarInstancia(erro));
    EXPECT_TRUE(erro.startsWith("Instância criada, mas o Typebot não foi configurado: ")) << erro.toStdString();
    // The key from the successful create is still adopted, even though the call as a whole reports
    // failure.
    EXPECT_EQ(api.ChaveApi(), "NOVA-CHAVE-2");

    // Generation 1 takes the settings in the create body: one request only.
    ServidorFalso s1;
    // Only the create answer is queued: generation 1 puts the settings in the create body, so the
    // count of one request proves no second call.
    s1.enfileirar({201, kCriadaV1});
    ApiFonivoTeste v1(s1, TVersionOption::V1);
    v1.setUrlTypeBot("https://typebot.exemplo");
    v1.setNomeTypeBot("atendimento");
    EXPECT_TRUE(v1.CriarInstancia(erro));
    EXPECT_EQ(s1.recebidas().size(), 1);
}

struct CasoFalhaCriacao {
    const char* nome;
    RespostaFalsa resposta;
    QString erro; // expected ErrorMsg; a trailing "*" means "starts with"
};

void PrintTo(const CasoFalhaCriacao& c, std::ostream* os) {
    *os << c.nome;
}

class FalhaDeCriacao : public ::testing::TestWithParam<CasoFalhaCriacao> {};

// Every failure case returns false, sets the expected text, keeps the instance key and emits no
// creation event.
TEST_P(FalhaDeCriacao, ReturnsFalseWithTheErrorTextAndKeepsTheKey) {
    ServidorFalso s;
    s.enfileirar(GetParam().resposta);
    ApiFonivoTeste api(s, TVersionOption::V2);
    EventosCriacao eventos(api);
    QString erro = "antigo";
    EXPECT_FALSE(api.CriarInstancia(erro));
    const QString& esperado = GetParam().erro;
    if (esperado.endsWith('*'))
        EXPECT_TRUE(erro.startsWith(esperado.chopped(1))) << erro.toStdString();
    else
        EXPECT_EQ(erro, esperado);
    // The key set on the test API before the call is unchanged after any failure.
    EXPECT_EQ(api.ChaveApi(), "chave-da-instancia");
    EXPECT_TRUE(eventos.recebidas.isEmpty());
}

// Server message arrays are unwrapped to their text, even when nested one level deep; an empty
// array or a plain string message gives the whole body; a non-JSON error body is passed on as it
// came. A 201 answer that is not JSON, or that lacks a hash or instance, fails with empty text,
// while a missing status or an array answer gives a prefixed JSON error; a dropped connection
// gives the HTTP failure prefix.
INSTANTIATE_TEST_SUITE_P(
    Tabela, FalhaDeCriacao,
    ::testing::Values(
        CasoFalhaCriacao{"NomeEmUso", teste::erroEvolution(403, R"(["This name \"loja\" is already in use."])"),
                         R"(This name "loja" is already in use.)"},
        CasoFalhaCriacao{"MensagensDeEsquemaAninhadas",
                         teste::erroEvolution(400, R"([["instance requires property \"instanceName\""]])"),
                         R"(instance requires property "instanceName")"},
        CasoFalhaCriacao{"MensagemVaziaDaOCorpo", teste::erroEvolution(400, "[]"),
                         R"({"status":400,"error":"Bad Request","response":{"message":[]}})"},
        CasoFalhaCriacao{"MensagemEmTextoDaOCorpo", teste::erroEvolution(401, R"("Unauthorized")"),
                         R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
        CasoFalhaCriacao{
            "CorpoQueNaoEJson", {500, "<html>Bad Gateway</html>", "text/html"}, "<html>Bad Gateway</html>"},
        CasoFalhaCriacao{"RespostaQueNaoEJson", {201, "created", "text/plain"}, ""},
        CasoFalhaCriacao{"SemHash", {201, R"({"instance":{"instanceName":"loja","status":"close"}})"}, ""},
        CasoFalhaCriacao{"HashNulo", {201, R"({"instance":{"instanceName":"loja","status":"close"},"hash":null})"}, ""},
        CasoFalhaCriacao{"SemInstancia", {201, R"({"hash":"K"})"}, ""},
        CasoFalhaCriacao{"InstanciaSemStatus",
                         {201, R"({"instance":{"instanceName":"loja"},"hash":"K"})"},
                         R"(Erro ao criar a instância: Valor JSON ausente: "status")"},
        CasoFalhaCriacao{
            "Array", {201, R"([{"instance":{}}])"}, "Erro ao criar a instância: Resposta JSON inesperada*"},
        CasoFalhaCriacao{
            "ConexaoDerrubada", {0, {}, {}, {}, 0, true}, "Erro ao criar a instância: Falha na requisição HTTP*"}),
    [](const auto& info) { return std::string(info.param.nome); });

// With an empty instance name nothing is sent, false is returned and the error text is cleared.
TEST(CriarInstancia, WithoutAnInstanceNameSendsNothing) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    api.setNomeInstancia("");
    QString erro = "antigo";
    EXPECT_FALSE(api.CriarInstancia(erro));
    EXPECT_EQ(erro, "");
    EXPECT_TRUE(s.recebidas().isEmpty());
}

// The settings POST goes to /settings/set/<instance> with the global key. Its member names depend
// on the generation: camelCase for V2, and snake_case for V1 and Unknown, with V1 also sending an
// empty wavoipToken.
TEST(AlterarPropriedadesInstancia, PostsTheSettingsThatTheGenerationValidatesWithTheGlobalKey) {
    const struct {
        TVersionOption versao;
        QByteArray corpo;
    } casos[] = {
        // Generation 2 refuses the snake_case names and requires all six flags.
        {TVersionOption::V2,
         R"({"rejectCall":true,"groupsIgnore":false,"alwaysOnline":true,"readMessages":false,"readStatus":true,"syncFullHistory":false,"msgCall":"Só mensagens, por favor"})"},
        // 1.8.x requires "wavoipToken" besides.
        {TVersionOption::V1,
         R"({"reject_call":true,"groups_ignore":false,"always_online":true,"read_messages":false,"read_status":true,"sync_full_history":false,"msg_call":"Só mensagens, por favor","wavoipToken":""})"},
        {TVersionOption::Unknown,
         R"({"reject_call":true,"groups_ignore":false,"always_online":true,"read_messages":false,"read_status":true,"sync_full_history":false,"msg_call":"Só mensagens, por favor"})"},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar({201, R"({"settings":{"instanceName":"loja","settings":{"rejectCall":true}}})"});
        ApiFonivoTeste api(s, c.versao);
        QString erro = "antigo";
        // The five flags are passed in the order rejectCall, groupsIgnore, alwaysOnline,
        // readMessages, readStatus, matching the bodies above; syncFullHistory is always sent as
        // false.
        EXPECT_TRUE(api.AlterarPropriedadesInstancia(true, false, true, false, true, "Só mensagens, por favor", erro));
        EXPECT_EQ(erro, "");
        teste::verificarPostJson(s, s.ultima(), "/settings/set/loja", c.corpo, "chave-global");
    }
}

// A non-JSON body gives a fixed text, a message array is unwrapped, and an array body gives the
// unexpected-JSON text under the create prefix. A body with "error":true fails even with status
// 200 and is returned whole.
TEST(AlterarPropriedadesInstancia, FailuresGiveFalseAndTheirText) {
    const struct {
        RespostaFalsa resposta;
        QString erro;
    } casos[] = {
        {{201, "ok", "text/plain"}, "Resposta JSON inválida recebida."},
        {teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"),
         R"(The "loja" instance does not exist)"},
        {{201, "[]"}, "Erro ao criar a instância: Resposta JSON inesperada: esperado um objeto, recebido array"},
        // A success status whose body reports a failure is no success.
        {{200, R"({"error":true,"message":"Instance not found"})"}, R"({"error":true,"message":"Instance not found"})"},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V1);
        QString erro;
        EXPECT_FALSE(api.AlterarPropriedadesInstancia(false, false, false, false, false, "", erro));
        EXPECT_EQ(erro, c.erro);
    }
}

// Records the instance lists the event delivered.
struct EventosInstancias {
    // The pointer to the API is stored after connecting, which is enough because the handler runs
    // only when the signal is emitted later.
    explicit EventosInstancias(TApiFonivo& api) {
        QObject::connect(&api, &TApiFonivo::OnObterInstancias, &api, [this](TApiFonivo* sender, const TInstances& i) {
            listas.append(i);
            // The handler checks that the sender passed with the list is the API the recorder was
            // built for.
            remetenteCerto = sender == this->api;
        });
        this->api = &api;
    }
    TApiFonivo* api;
    QList<TInstances> listas;
    bool remetenteCerto = false;
};

// One array mixes a flat generation 2 row with a generation 1 row wrapped in "instance", and both
// must be read into the same TInstances.
TEST(ObterInstancias, ReadsBothGenerationsWithTheGlobalKey) {
    ServidorFalso s;
    // The first row takes its phone from "number", its settings from "Setting" and its counts from
    // "_count"; the second takes its key from "apikey".
    s.enfileirar({200, R"([{"id":"a1","name":"loja","connectionStatus":"open","ownerJid":"5582991234567@s.whatsapp.net",
        "profileName":"Loja","integration":"WHATSAPP-BAILEYS","number":"5582991234567","token":"T2",
        "Setting":{"rejectCall":true,"groupsIgnore":false,"alwaysOnline":false,"readMessages":false,"readStatus":false,
        "syncFullHistory":false},"_count":{"Message":3,"Contact":2,"Chat":1}},
        {"instance":{"instanceName":"filial","instanceId":"b2","owner":"558291234567@s.whatsapp.net","profileName":null,
        "status":"close","apikey":"T1","integration":{"integration":"WHATSAPP-BAILEYS","token":"T1",
        "webhook_wa_business":null}}}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    EventosInstancias eventos(api);
    api.obterInstancias();
    teste::verificarGet(s, s.ultima(), "/instance/fetchInstances", "chave-global");
    ASSERT_EQ(eventos.listas.size(), 1);
    EXPECT_TRUE(eventos.remetenteCerto);
    const TInstances& lista = eventos.listas[0];
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].InstanceName, "loja");
    EXPECT_EQ(lista[0].PhoneNumber, "5582991234567");
    EXPECT_TRUE(lista[0].Settings.RejectCall);
    EXPECT_EQ(lista[0].Count.MessageCount, 3);
    EXPECT_EQ(lista[1].InstanceName, "filial");
    EXPECT_EQ(lista[1].ConnectionStatus, "close");
    EXPECT_EQ(lista[1].ApiKey, "T1");
    // 1.8.x wraps the kind in an object that also holds the token: only the kind is kept.
    EXPECT_EQ(lista[0].Integration, "WHATSAPP-BAILEYS");
    EXPECT_EQ(lista[1].Integration, "WHATSAPP-BAILEYS");
}

// An object instead of an array, a non-JSON body, a null settings flag and a 401 all throw Erro,
// and none of them emits the list event.
TEST(ObterInstancias, FailuresReachTheCallerWithoutAnEvent) {
    for (const RespostaFalsa& resposta :
         {RespostaFalsa{200, R"({"instance":{"instanceName":"loja"}})"}, RespostaFalsa{200, "no json", "text/plain"},
          RespostaFalsa{200, R"([{"name":"loja","Setting":{"rejectCall":null}}])"},
          teste::erroEvolution(401, R"("Unauthorized")")}) {
        ServidorFalso s;
        s.enfileirar(resposta);
        ApiFonivoTeste api(s, TVersionOption::V2);
        EventosInstancias eventos(api);
        EXPECT_THROW(api.obterInstancias(), Erro) << resposta.corpo.toStdString();
        EXPECT_TRUE(eventos.listas.isEmpty());
    }
}

// The instance name goes into the query string percent-encoded, so "loja & cia" becomes
// loja%20%26%20cia.
TEST(ObterDadosInstancia, AsksForTheInstanceByNameAndRaisesOneDetail) {
    ServidorFalso s;
    s.enfileirar(
        {200, R"({"instance":{"instanceName":"loja & cia","instanceId":"9f","owner":"558291234567@s.whatsapp.net",
        "profileName":"Loja","profilePictureUrl":null,"profileStatus":"","status":"open","serverUrl":"https://evo",
        "apikey":"K1","integration":{"webhook_wa_business":"https://evo/wa"}}})"});
    ApiFonivoTeste api(s, TVersionOption::V1);
    api.setNomeInstancia("loja & cia");
    EventosInstancias eventos(api);
    api.obterDadosInstancia();
    teste::verificarGet(s, s.ultima(), "/instance/fetchInstances?instanceName=loja%20%26%20cia", "chave-global");
    ASSERT_EQ(eventos.listas.size(), 1);
    ASSERT_EQ(eventos.listas[0].size(), 1);
    EXPECT_EQ(eventos.listas[0][0].InstanceName, "loja & cia");
    EXPECT_EQ(eventos.listas[0][0].WebhookWaBusiness, "https://evo/wa");
    // A null profilePictureUrl is read as empty text.
    EXPECT_EQ(eventos.listas[0][0].ProfilePictureUrl, "");
}

// A generation 2 answer is an array, and the row whose "name" matches the configured instance is
// taken, whatever its position.
TEST(ObterDadosInstancia, GenerationTwoTakesTheRowOfTheInstanceFromTheArray) {
    // The flat rows a 2.3.x server lists; the instance's row need not be the first.
    const QByteArray linhas =
        R"([{"id":"c3","name":"loja","connectionStatus":"close","ownerJid":null,"token":"T0"},
        {"id":"a1b2","name":"loja & cia","connectionStatus":"open","ownerJid":"5582991234567@s.whatsapp.net",
        "profileName":"Loja Centro","profilePicUrl":"https://pps.whatsapp.net/v/x.jpg","integration":"WHATSAPP-BAILEYS",
        "number":"5582991234567","businessId":null,"token":"TOKEN-2","clientName":"evolution_exchange",
        "Setting":{"rejectCall":false,"groupsIgnore":true},"_count":{"Message":120,"Contact":35,"Chat":0}}])";
    ServidorFalso s;
    s.enfileirar({200, linhas});
    ApiFonivoTeste api(s, TVersionOption::V2);
    api.setNomeInstancia("loja & cia");
    EventosInstancias eventos(api);
    api.obterDadosInstancia();
    teste::verificarGet(s, s.ultima(), "/instance/fetchInstances?instanceName=loja%20%26%20cia", "chave-global");
    TInstanceDetail esperado;
    esperado.InstanceName = "loja & cia";
    esperado.InstanceId = "a1b2";
    esperado.Owner = "5582991234567@s.whatsapp.net";
    esperado.ProfileName = "Loja Centro";
    esperado.ProfilePictureUrl = "https://pps.whatsapp.net/v/x.jpg";
    esperado.Status = "open";
    esperado.ApiKey = "TOKEN-2";
    esperado.Integration = "WHATSAPP-BAILEYS";
    // Settings flags absent from the row keep their defaults, so only GroupsIgnore differs from a
    // default TInstanceDetail.
    esperado.Settings.GroupsIgnore = true;
    EXPECT_EQ(eventos.listas, QList<TInstances>{TInstances{esperado}});

    // No row of that name: the documented failure of an array answer, and no event.
    for (const QByteArray& resposta : {QByteArray("[]"), linhas}) {
        s.enfileirar({200, resposta});
        api.setNomeInstancia("filial");
        try {
            api.obterDadosInstancia();
            ADD_FAILURE() << "no error for " << resposta.constData();
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), "Resposta JSON inesperada: esperado um objeto, recebido array");
        }
    }
    // Neither failing call added a list, so the single event from the successful fetch is still
    // the only one.
    EXPECT_EQ(eventos.listas.size(), 1);
}

// For generation 1, an object without "instance" and a non-JSON body return quietly. An array
// throws Erro, a 404 throws ErroHttp, and none of these emits an event.
TEST(ObterDadosInstancia, NoInstanceOrNoJsonRaisesNothingAndAnArrayFails) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V1);
    EventosInstancias eventos(api);
    s.enfileirar({200, R"({"status":"ok"})"});
    EXPECT_NO_THROW(api.obterDadosInstancia());
    s.enfileirar({200, "no json", "text/plain"});
    EXPECT_NO_THROW(api.obterDadosInstancia());
    s.enfileirar({200, R"([{"instance":{"instanceName":"loja"}}])"});
    EXPECT_THROW(api.obterDadosInstancia(), Erro);
    s.enfileirar(teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"));
    EXPECT_THROW(api.obterDadosInstancia(), ErroHttp);
    EXPECT_TRUE(eventos.listas.isEmpty());
}

} // namespace
