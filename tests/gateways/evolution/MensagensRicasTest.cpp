/*
 * Tests the rich-message operations of the client through ApiFonivoTeste against ServidorFalso, a
 * local fake server that records each request and answers from a queue filled beforehand. The
 * CorpoRico table fixes, for each generation, the exact path and byte-exact JSON body of
 * locations, contacts, buttons, lists, ghost mentions, calls and flow starts, and
 * verificarPostJson also checks the headers. The other tests cover the value each operation reads
 * from its answer, the operations a generation lacks, and how error statuses, dropped connections
 * and array answers reach the caller. Every answer must be enqueued before the call that consumes
 * it.
 */
#include "ApiFonivoTeste.h"
#include "http/RespostaIlegivel.h"
#include "RespostasEvolution.h"

#include <functional>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// Base address set on the client before each table call; it reappears as "url" in the flow-start
// body.
const QString kUrlTypebot = QStringLiteral("https://typebot.loja.exemplo");

// The contact array is sent unchanged, under "contactMessage" in generation 1 and "contact" in
// generation 2.
Json contatos() {
    return Json::parse(R"([{"fullName":"Ana Sá","wuid":"5582991234567","phoneNumber":"+55 82 99123-4567"}])");
}
Json secoes() {
    return Json::parse(R"([{"title":"Lanches","rows":[{"title":"X-Burguer","rowId":"1"}]}])");
}

// Members per button are kind, text, id, copy code, address and phone; each kind sends only its
// own member (reply sends id, COPY copyCode, URL url, call phoneNumber), and the unknown kind
// "link" sends only type and text although all are filled. The mixed case of the kinds shows
// generation 2 lowering them while an unknown generation keeps them.
const QList<TButtonTipo> kBotoes{
    {"reply", "Sim", "S1", "", "", ""},          {"COPY", "Copiar", "", "PIX123", "", ""},
    {"URL", "Site", "", "", "https://loja", ""}, {"call", "Ligar", "", "", "", "5582991234567"},
    {"link", "Outro", "i", "c", "u", "p"},
};

// One body case: the generation the client is built for, the call to make, and the exact path and
// body the server must receive.
struct CasoCorpo {
    const char* nome;
    TVersionOption versao;
    std::function<void(ApiFonivoTeste&)> chamar;
    QByteArray alvo;
    QByteArray corpo;
};

void PrintTo(const CasoCorpo& c, std::ostream* os) {
    *os << c.nome;
}

class CorpoRico : public ::testing::TestWithParam<CasoCorpo> {};

// Exactly one request must arrive, so an operation that posted twice or retried fails here.
TEST_P(CorpoRico, SendsExactlyThePathKeyAndBodyOfTheGeneration) {
    ServidorFalso s;
    s.enfileirar(teste::envioAceito("3EB0AA"));
    ApiFonivoTeste api(s, GetParam().versao);
    api.setUrlVisualizadorTypebot(kUrlTypebot);
    GetParam().chamar(api);
    ASSERT_EQ(s.recebidas().size(), 1);
    teste::verificarPostJson(s, s.ultima(), GetParam().alvo, GetParam().corpo);
}

// Shared middle of the list bodies: generation 1 nests it in "listMessage" beside "options", the
// others put it at the top level.
const QByteArray kLista =
    R"("title":"Cardápio","description":"Escolha","buttonText":"Ver opções","footerText":"Loja","sections":[{"title":"Lanches","rows":[{"title":"X-Burguer","rowId":"1"}]}])";
// Nested ghost-mention body used by generation 1 and by an unknown generation.
const QByteArray kFantasma =
    R"({"number":"120363025@g.us","options":{"delay":1200,"presence":"composing","mentions":{"everyOne":true}},"textMessage":{"text":"Promoção hoje!"}})";

void lista(ApiFonivoTeste& api) {
    api.EnviarLista("991234567", "Cardápio", "Escolha", "Ver opções", "Loja", secoes());
}
void botoes(ApiFonivoTeste& api) {
    // The national number "82991234567" is sent as "5582991234567".
    api.EnviarBotao("82991234567", "Título", "Descrição", "https://t/x.png", "Rodapé", kBotoes);
}
// The error text is an output argument the operation writes; this table ignores it.
void fantasma(ApiFonivoTeste& api) {
    QString erro;
    api.SendMessageGhostMentionToGroup("120363025@g.us", "Promoção hoje!", erro);
}

// Rows are named by nome, which holds only letters and digits. The location number "(82) 9
// 9123-4567" is reduced to its digits with 55 in front, and in generation 2 the whole numbers -10
// and 36 must be written as -10.0 and 36.0.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CorpoRico,
    ::testing::Values(
        CasoCorpo{
            "LocalizacaoV1", TVersionOption::V1,
            [](auto& api) { api.EnviarLocalizacao("(82) 9 9123-4567", "Loja Centro", "Rua A, 10", -9.6658, -35.7353); },
            "/message/sendLocation/loja",
            R"({"number":"5582991234567","options":{"delay":1200,"presence":"composing"},"locationMessage":{"name":"Loja Centro","address":"Rua A, 10","latitude":-9.6658,"longitude":-35.7353}})"},
        CasoCorpo{"LocalizacaoV2InteirosComPonto", TVersionOption::V2,
                  [](auto& api) { api.EnviarLocalizacao("(82) 9 9123-4567", "Sede", "", -10, 36); },
                  "/message/sendLocation/loja",
                  R"({"number":"5582991234567","name":"Sede","address":"","latitude":-10.0,"longitude":36.0})"},
        CasoCorpo{
            "ContatoV1", TVersionOption::V1, [](auto& api) { api.EnviarContato("82991234567", contatos()); },
            "/message/sendContact/loja",
            R"({"number":"5582991234567","options":{"delay":1200,"presence":"composing"},"contactMessage":[{"fullName":"Ana Sá","wuid":"5582991234567","phoneNumber":"+55 82 99123-4567"}]})"},
        CasoCorpo{
            "ContatoV2", TVersionOption::V2, [](auto& api) { api.EnviarContato("82991234567", contatos()); },
            "/message/sendContact/loja",
            R"({"number":"5582991234567","contact":[{"fullName":"Ana Sá","wuid":"5582991234567","phoneNumber":"+55 82 99123-4567"}]})"},
        // Generation 2 accepts the kinds in lower case only and "delay" at the top level.
        CasoCorpo{
            "BotoesDeCadaTipoV2", TVersionOption::V2, botoes, "/message/sendButtons/loja",
            R"({"number":"5582991234567","title":"Título","description":"Descrição","thumbnailUrl":"https://t/x.png","footer":"Rodapé","buttons":[{"type":"reply","displayText":"Sim","id":"S1"},{"type":"copy","displayText":"Copiar","copyCode":"PIX123"},{"type":"url","displayText":"Site","url":"https://loja"},{"type":"call","displayText":"Ligar","phoneNumber":"5582991234567"},{"type":"link","displayText":"Outro"}],"delay":1200})"},
        CasoCorpo{
            "BotoesDeCadaTipoDesconhecida", TVersionOption::Unknown, botoes, "/message/sendButtons/loja",
            R"({"number":"5582991234567","title":"Título","description":"Descrição","thumbnailUrl":"https://t/x.png","footer":"Rodapé","buttons":[{"type":"reply","displayText":"Sim","id":"S1"},{"type":"COPY","displayText":"Copiar","copyCode":"PIX123"},{"type":"URL","displayText":"Site","url":"https://loja"},{"type":"call","displayText":"Ligar","phoneNumber":"5582991234567"},{"type":"link","displayText":"Outro"}],"options":{"delay":1200}})"},
        CasoCorpo{"ListaV1", TVersionOption::V1, lista, "/message/sendList/loja",
                  R"({"number":"558291234567","options":{"delay":1200,"presence":"composing"},"listMessage":{)" +
                      kLista + "}}"},
        CasoCorpo{"ListaV2", TVersionOption::V2, lista, "/message/sendList/loja",
                  R"({"number":"558291234567",)" + kLista + "}"},
        CasoCorpo{"ListaDesconhecida", TVersionOption::Unknown, lista, "/message/sendList/loja",
                  R"({"number":"558291234567",)" + kLista + "}"},
        CasoCorpo{"MencaoFantasmaV1", TVersionOption::V1, fantasma, "/message/sendText/loja", kFantasma},
        CasoCorpo{"MencaoFantasmaDesconhecida", TVersionOption::Unknown, fantasma, "/message/sendText/loja", kFantasma},
        // Generation 2 refuses the nested form ("instance requires property \"text\"").
        CasoCorpo{"MencaoFantasmaV2", TVersionOption::V2, fantasma, "/message/sendText/loja",
                  R"({"number":"120363025@g.us","text":"Promoção hoje!","delay":1200,"mentionsEveryOne":true})"},
        CasoCorpo{"LigacaoV2", TVersionOption::V2, [](auto& api) { api.FazerLigacao("82 99123-4567", 30); },
                  "/call/offer/loja", R"({"number":"5582991234567","callDuration":30})"},
        CasoCorpo{
            "TypebotGrupo", TVersionOption::V1,
            [](auto& api) {
                // A group id still gets "@s.whatsapp.net" appended as remoteJid, and the variables
                // become name/value objects in the order given.
                api.ChamarFluxoTypebot("120363025@g.us", "atendimento", {{"nome", "Ana"}, {"pedido", "12"}}, true);
            },
            "/typebot/start/loja",
            R"({"url":"https://typebot.loja.exemplo","typebot":"atendimento","remoteJid":"120363025@g.us@s.whatsapp.net","startSession":true,"variables":[{"name":"nome","value":"Ana"},{"name":"pedido","value":"12"}]})"},
        CasoCorpo{
            "TypebotSemVariaveis", TVersionOption::V2,
            [](auto& api) { api.ChamarFluxoTypebot("(82) 9 9123-4567", "bot", {}, false); }, "/typebot/start/loja",
            R"({"url":"https://typebot.loja.exemplo","typebot":"bot","remoteJid":"5582991234567@s.whatsapp.net","startSession":false,"variables":[]})"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Each operation returns what it reads from a 201 answer; answers are queued one at a time right
// before the call that reads them.
TEST(MensagensRicas, ReturnTheMessageIdOrTheCallIdAndTheTypebotBodyAsReceived) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    s.enfileirar(teste::envioAceito("LOC1"));
    EXPECT_EQ(api.EnviarLocalizacao("82991234567", "", "", 1.5, 2.5), "LOC1");
    s.enfileirar(teste::envioAceito("CONT1"));
    EXPECT_EQ(api.EnviarContato("82991234567", contatos()), "CONT1");
    // The call id is the answer's "id"; an answer without it, or one that is not JSON, gives an
    // empty id instead of an error.
    s.enfileirar({201, R"({"id":"CALL-7","to":"5582991234567@s.whatsapp.net","callDuration":30})"});
    EXPECT_EQ(api.FazerLigacao("82991234567", 30), "CALL-7");
    s.enfileirar({201, R"({"to":"x"})"});
    EXPECT_EQ(api.FazerLigacao("82991234567", 30), "");
    s.enfileirar({201, "offered", "text/plain"});
    EXPECT_EQ(api.FazerLigacao("82991234567", 30), "");
    s.enfileirar({201, "not json, {as sent}", "text/plain"});
    // The flow start returns the body as received, even when it is not JSON.
    EXPECT_EQ(api.ChamarFluxoTypebot("82991234567", "bot", {}, true), "not json, {as sent}");
    s.enfileirar({201, "not json", "text/plain"});
    // A button send accepts a 201 whose body is not JSON.
    EXPECT_NO_THROW(api.EnviarBotao("82991234567", "t", "d", "", "", kBotoes));
    // Taken but without an id: the caller learns it may have been delivered, not an empty id.
    s.enfileirar({201, R"({"status":"PENDING"})"});
    EXPECT_THROW(api.EnviarLocalizacao("82991234567", "", "", 0, 0), RespostaIlegivel);
}

// The list result depends on the status only: the same body gives true with 201 and false with
// 200.
TEST(MensagensRicas, ListIsTrueOnlyFor201AndTheGhostMentionClearsItsErrorText) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    s.enfileirar({201, "{}"});
    EXPECT_TRUE(api.EnviarLista("82991234567", "t", "d", "b", "r", secoes()));
    s.enfileirar({200, "{}"});
    EXPECT_FALSE(api.EnviarLista("82991234567", "t", "d", "b", "r", secoes()));
    s.enfileirar(teste::envioAceito("G1"));
    QString erro = "antigo";
    // A successful ghost mention empties the error text it is given, here "antigo".
    EXPECT_TRUE(api.SendMessageGhostMentionToGroup("120363025@g.us", "oi", erro));
    EXPECT_EQ(erro, "");
}

// On an unknown generation the location and the call return an empty id without posting, and
// generation 1 has no call either; the final check that the server received nothing covers every
// call in this test.
TEST(MensagensRicas, OperationsMissingForTheGenerationSendNothing) {
    ServidorFalso s;
    ApiFonivoTeste desconhecida(s, TVersionOption::Unknown);
    EXPECT_EQ(desconhecida.EnviarLocalizacao("82991234567", "n", "e", 1, 2), "");
    EXPECT_EQ(desconhecida.FazerLigacao("82991234567", 5), "");
    ApiFonivoTeste v1(s, TVersionOption::V1);
    EXPECT_EQ(v1.FazerLigacao("82991234567", 5), "");
    // A contact card has no address on an unknown generation: the call fails before reaching any server.
    EXPECT_THROW(desconhecida.EnviarContato("82991234567", contatos()), ErroHttp);
    // 1.8.x refuses every button message: the call fails with the reason instead of posting.
    try {
        v1.EnviarBotao("82991234567", "t", "d", "https://t/x.png", "r", kBotoes);
        ADD_FAILURE() << "EnviarBotao on generation 1 raised nothing";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Mensagens com botões não existem na geração 1 da Evolution API: nada foi enviado");
    }
    EXPECT_TRUE(s.recebidas().isEmpty());
}

// One operation run with fixed arguments, shared by the error-status loop and the array-answer
// loop.
struct Operacao {
    const char* nome;
    std::function<void(ApiFonivoTeste&)> chamar;
    bool leObjeto; // reads the answer as an object
};
const Operacao kOperacoes[] = {
    {"EnviarLocalizacao", [](auto& api) { api.EnviarLocalizacao("82991234567", "n", "e", 1, 2); }, true},
    {"EnviarContato", [](auto& api) { api.EnviarContato("82991234567", contatos()); }, true},
    {"EnviarBotao", [](auto& api) { api.EnviarBotao("82991234567", "t", "d", "", "", kBotoes); }, true},
    {"EnviarLista", lista, false},
    {"SendMessageGhostMentionToGroup", fantasma, false},
    {"FazerLigacao", [](auto& api) { api.FazerLigacao("82991234567", 5); }, true},
    {"ChamarFluxoTypebot", [](auto& api) { api.ChamarFluxoTypebot("82991234567", "bot", {}, true); }, false},
};

// Each operation gets a fresh server and client; a 400 answer must surface as ErroHttp with the
// status and the body intact, and the next call on the same client, whose connection is dropped,
// as ErroHttp marked as a transport failure.
TEST(MensagensRicas, ErrorStatusesAndDroppedConnectionsReachTheCaller) {
    for (const auto& [nome, operacao, leObjeto] : kOperacoes) {
        ServidorFalso s;
        ApiFonivoTeste api(s, TVersionOption::V2);
        const RespostaFalsa erro = teste::erroEvolution(400, R"([["instance requires property \"number\""]])");
        s.enfileirar(erro);
        try {
            operacao(api);
            ADD_FAILURE() << nome << " raised nothing for status 400";
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.status(), 400) << nome;
            EXPECT_EQ(e.corpo(), erro.corpo) << nome;
        }
        RespostaFalsa queda;
        queda.derrubar = true;
        s.enfileirar(queda);
        try {
            operacao(api);
            ADD_FAILURE() << nome << " raised nothing for a dropped connection";
        } catch (const ErroHttp& e) {
            EXPECT_TRUE(e.transporte()) << nome;
        }
    }
}

// Only operations that read an object are tried; an array holding a key id must throw Erro rather
// than yield that id.
TEST(MensagensRicas, AnArrayWhereAnObjectIsExpectedFails) {
    for (const auto& [nome, operacao, leObjeto] : kOperacoes) {
        if (!leObjeto)
            continue;
        ServidorFalso s;
        ApiFonivoTeste api(s, TVersionOption::V2);
        s.enfileirar({201, R"([{"key":{"id":"X"}}])"});
        EXPECT_THROW(operacao(api), Erro) << nome;
    }
}

} // namespace
