/*
 * Checks the contact queries against a fake server: number existence, the contact list, one
 * contact's profile, message status, label changes and group members. Each test pins the exact
 * request sent, including how phone numbers are normalised. It also pins how each call reports
 * failure: through an error text out parameter, an empty or partial result, a thrown Erro, or
 * false.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The second object lists its keys in a different order, so the dump comparison shows the answer
// is returned as received.
const QByteArray kNumeros =
    R"([{"jid":"5582991234567@s.whatsapp.net","exists":true,"number":"5582991234567","name":"Ana"},{"exists":false,"jid":"558291234567@s.whatsapp.net","number":"558291234567"}])";

// Comma-separated pieces are normalised one by one. "(82) 9 9123-4567" gets 55 in front of its
// digits, an empty piece stays empty, and "9123-4567" gets 5582 prepended. The error text, preset
// to "antigo", is cleared on success.
TEST(ExistWhats, SendsEveryPieceNormalisedAndReturnsTheAnswersAsSent) {
    ServidorFalso s;
    s.enfileirar({200, kNumeros});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QString erro = "antigo";
    const std::optional<Json> resultado = api.ExistWhats("(82) 9 9123-4567,,9123-4567", erro);
    EXPECT_EQ(erro, "");
    ASSERT_TRUE(resultado);
    EXPECT_EQ(QByteArray::fromStdString(resultado->dump()), kNumeros);
    teste::verificarPostJson(s, s.ultima(), "/chat/whatsappNumbers/loja",
                             R"({"numbers":["5582991234567","","558291234567"]})");
}

// A non-JSON body gives a fixed message with no result, and an HTTP error quotes the full body. A
// non-array is rejected outright. An array with a non-object element returns the objects read
// before it together with the error.
TEST(ExistWhats, FailuresGiveNothingOrTheCopiesBeforeTheBadElement) {
    const QByteArray desconhecido =
        R"({"status":400,"error":"Bad Request","response":{"message":[{"jid":"5582@s.whatsapp.net","exists":false,"number":"5582"}]}})";
    const struct {
        RespostaFalsa resposta;
        QString erro;
        std::optional<QByteArray> resultado;
    } casos[] = {
        {{200, "<html>", "text/html"}, "Resposta inválida do servidor.", std::nullopt},
        {{400, desconhecido}, "Erro ao verificar número: " + QString::fromUtf8(desconhecido), std::nullopt},
        {{200, R"({"jid":"x"})"},
         "Erro ao verificar número: Resposta JSON inesperada: esperado um array, recebido object",
         std::nullopt},
        {{200, R"([{"jid":"a"},"b",{"jid":"c"}])"},
         "Erro ao verificar número: Resposta JSON inesperada: esperado um objeto, recebido string",
         QByteArray(R"([{"jid":"a"}])")},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V1);
        QString erro;
        const std::optional<Json> resultado = api.ExistWhats("82991234567", erro);
        EXPECT_EQ(erro, c.erro);
        ASSERT_EQ(resultado.has_value(), c.resultado.has_value()) << c.resposta.corpo.toStdString();
        if (resultado) {
            EXPECT_EQ(QByteArray::fromStdString(resultado->dump()), *c.resultado);
        }
    }
}

// The request uses an empty where filter. Per the expected list, the remoteJid loses its server
// part, a null one becomes empty, and the name comes from pushName or from name. The event fires
// on the calling thread before ObterContatos returns.
TEST(ObterContatos, AsksWithAnEmptyFilterAndRaisesTheListBeforeReturning) {
    ServidorFalso s;
    s.enfileirar({200, R"([{"id":"c1","remoteJid":"5582991234567@s.whatsapp.net","pushName":"Ana","profilePicUrl":null},
        {"remoteJid":null,"number":"5511","name":"Bia"}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QList<TContatos> eventos;
    bool naPrincipal = false;
    QObject::connect(&api, &TApiFonivo::OnObterContatos, &api, [&](TApiFonivo*, const TContatos& c) {
        eventos.append(c);
        naPrincipal = teste::naThreadPrincipal();
    });
    api.ObterContatos();
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_TRUE(naPrincipal);
    EXPECT_EQ(eventos[0], (TContatos{{"5582991234567", "Ana", ""}, {"", "Bia", ""}}));
    teste::verificarPostJson(s, s.ultima(), "/chat/findContacts/loja", R"({"where":{}})");
}

// A non-array body, non-JSON, a null element or an HTTP error reaches the caller as a thrown Erro,
// and no event is raised.
TEST(ObterContatos, FailuresReachTheCallerWithoutAnEvent) {
    for (const RespostaFalsa& resposta :
         {RespostaFalsa{200, R"({"contacts":[]})"}, RespostaFalsa{200, "x", "text/plain"},
          RespostaFalsa{200, R"([null])"}, teste::erroEvolution(404, R"(["x"])")}) {
        ServidorFalso s;
        s.enfileirar(resposta);
        ApiFonivoTeste api(s, TVersionOption::V2);
        int eventos = 0;
        QObject::connect(&api, &TApiFonivo::OnObterContatos, &api, [&](TApiFonivo*, const TContatos&) { ++eventos; });
        EXPECT_THROW(api.ObterContatos(), Erro);
        EXPECT_EQ(eventos, 0);
    }
}

// The profile request sends the full jid with the server suffix. It adds a fixed User-Agent after
// Host and Accept, ahead of the instance key.
TEST(ObterDadosContato, SendsTheInsomniaAgentAndReadsTheProfile) {
    ServidorFalso s;
    s.enfileirar({200, R"({"wuid":"5582991234567@s.whatsapp.net","name":"Ana","numberExists":true,
        "picture":"https://pps/a.jpg","status":{"status":"Disponível"},"isBusiness":false})"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QString erro = "antigo";
    EXPECT_EQ(api.ObterDadosContato("(82) 9 9123-4567", erro),
              (TContato{"5582991234567@s.whatsapp.net", "Ana", "https://pps/a.jpg"}));
    EXPECT_EQ(erro, "");
    const auto r = s.ultima();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.alvo, "/chat/fetchProfile/loja");
    EXPECT_EQ(r.corpo, R"({"number":"5582991234567@s.whatsapp.net"})");
    auto esperados = teste::cabecalhosJson(s, r.corpo.size());
    esperados.insert(esperados.begin() + 2, {"User-Agent", "insomnia/2023.5.8"});
    EXPECT_EQ(r.cabecalhos, esperados);
}

// Reading stops at the first missing key but keeps the fields already read, so wuid survives when
// picture is absent. An empty object, non-JSON and all-null fields give an empty contact with no
// error, while an HTTP error quotes the body. The preset error text is always replaced, with an
// empty text where there is no error.
TEST(ObterDadosContato, FailuresKeepWhatWasReadAndExplainThemselves) {
    const struct {
        RespostaFalsa resposta;
        TContato contato;
        QString erro;
    } casos[] = {
        {{200, "{}"}, {}, ""},
        {{200, "no json", "text/plain"}, {}, ""},
        {{200, R"({"wuid":"w@s.whatsapp.net","name":"Ana"})"},
         {"w@s.whatsapp.net", "", ""},
         R"(Erro ao obter dados do contato: Valor JSON ausente: "picture")"},
        {{200, R"({"wuid":null,"picture":null,"name":null})"}, {}, ""},
        {teste::erroEvolution(400, R"([{"jid":"5582@s.whatsapp.net","exists":false}])"),
         {},
         R"(Erro ao obter dados do contato: {"status":400,"error":"Bad Request","response":{"message":[{"jid":"5582@s.whatsapp.net","exists":false}]}})"},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V1);
        QString erro = "antigo";
        EXPECT_EQ(api.ObterDadosContato("82991234567", erro), c.contato) << c.resposta.corpo.toStdString();
        EXPECT_EQ(erro, c.erro);
    }
}

// The request carries the full jid, the message id, page 1 and offset 10, and the status is read
// from the last element. An empty list or a non-object last element gives empty text. A last
// object without status, a non-array or non-JSON throws Erro, and an HTTP error throws ErroHttp.
TEST(StatusDaMensagem, AsksForTheMessageAndReportsTheLastStatus) {
    ServidorFalso s;
    s.enfileirar({200, R"([{"status":"SERVER_ACK"},{"status":"DELIVERY_ACK"},{"status":"READ"}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    EXPECT_EQ(api.StatusDaMensagem("3EB0AA", "82 99123-4567"), "READ");
    teste::verificarPostJson(
        s, s.ultima(), "/chat/findStatusMessage/loja",
        R"({"where":{"remoteJid":"5582991234567@s.whatsapp.net","id":"3EB0AA"},"page":1,"offset":10})");

    s.enfileirar({200, "[]"});
    EXPECT_EQ(api.StatusDaMensagem("x", "82991234567"), "");
    s.enfileirar({200, R"([{"status":"READ"},"last is not an object"])"});
    EXPECT_EQ(api.StatusDaMensagem("x", "82991234567"), "");
    s.enfileirar({200, R"([{"id":"x"}])"});
    EXPECT_THROW(api.StatusDaMensagem("x", "82991234567"), Erro);
    s.enfileirar({200, R"({"status":"READ"})"});
    EXPECT_THROW(api.StatusDaMensagem("x", "82991234567"), Erro);
    s.enfileirar({200, "no json", "text/plain"});
    EXPECT_THROW(api.StatusDaMensagem("x", "82991234567"), Erro);
    s.enfileirar(teste::erroEvolution(500, R"("Connection Closed")"));
    EXPECT_THROW(api.StatusDaMensagem("x", "82991234567"), ErroHttp);
}

// Label changes send only the digits of the number, adding no country or area code, so "9123-4567"
// becomes "91234567". Only status 200 returns true.
TEST(Etiquetas, AddAndRemoveSendDigitsOnlyAndAreTrueOnlyFor200) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    s.enfileirar({200, R"({"numberJid":"5582991234567@s.whatsapp.net","labelId":"3","add":true})"});
    EXPECT_TRUE(api.AdicionarEtiquetaAoContato("+55 (82) 99123-4567", "3"));
    teste::verificarPostJson(s, s.ultima(), "/label/handleLabel/loja",
                             R"({"number":"5582991234567","labelId":"3","action":"add"})");
    s.enfileirar({200, "{}"});
    EXPECT_TRUE(api.RemoverEtiquetaAoContato("9123-4567", "3"));
    EXPECT_EQ(s.ultima().corpo, R"({"number":"91234567","labelId":"3","action":"remove"})");

    s.enfileirar({201, "{}"});
    EXPECT_FALSE(api.AdicionarEtiquetaAoContato("82991234567", "3"));
    s.enfileirar(teste::erroEvolution(400, R"(["label not found"])"));
    EXPECT_FALSE(api.RemoverEtiquetaAoContato("82991234567", "3"));
    RespostaFalsa queda;
    queda.derrubar = true;
    s.enfileirar(queda);
    EXPECT_FALSE(api.AdicionarEtiquetaAoContato("82991234567", "3"));
}

TEST(Etiquetas, GenerationOneTakesTheSameBodyByPut) {
    // A 1.8.x server routes handleLabel by PUT only (POST gives 404); generation 2 by POST.
    for (const auto& [versao, metodo] : {std::pair{TVersionOption::V1, "PUT"}, std::pair{TVersionOption::V2, "POST"},
                                         std::pair{TVersionOption::Unknown, "POST"}}) {
        ServidorFalso s;
        ApiFonivoTeste api(s, versao);
        s.enfileirar({200, R"({"numberJid":"5582991234567@s.whatsapp.net","labelId":"3","remove":true})"});
        EXPECT_TRUE(api.RemoverEtiquetaAoContato("+55 (82) 99123-4567", "3"));
        teste::verificarJson(s, s.ultima(), metodo, "/label/handleLabel/loja",
                             R"({"number":"5582991234567","labelId":"3","action":"remove"})");
    }
}

// Admin is true for a non-null admin text such as "superadmin" and false for null. The group jid
// goes into the query string percent-encoded.
TEST(ObterMembrosGrupo, AsksForTheGroupAndReadsItsMembers) {
    ServidorFalso s;
    s.enfileirar({200, R"({"participants":[{"id":"5582991234567@s.whatsapp.net","admin":"superadmin"},
        {"id":"5511912345678@s.whatsapp.net","admin":null}]})"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QString erro = "antigo";
    EXPECT_EQ(api.ObterMembrosGrupo("120363025@g.us", erro),
              (TGrupoMembros{{"5582991234567@s.whatsapp.net", true}, {"5511912345678@s.whatsapp.net", false}}));
    EXPECT_EQ(erro, "");
    teste::verificarGet(s, s.ultima(), "/group/participants/loja?groupJid=120363025@g.us", "chave-da-instancia");

    // Characters that would start another parameter or a fragment stay inside the value.
    api.ObterMembrosGrupo("1&x=2#y", erro);
    EXPECT_EQ(s.ultima().alvo, "/group/participants/loja?groupJid=1%26x%3D2%23y");
}

// A missing admin ends reading but keeps the list length. In the three-member case, the member
// before the gap reads normally, the one missing admin reads as false, and the last is left empty.
// A missing participants key gives an empty list with the error, and non-JSON gives an empty list
// with no error.
TEST(ObterMembrosGrupo, FailuresKeepTheLengthAndExplainThemselves) {
    const struct {
        RespostaFalsa resposta;
        qsizetype tamanho;
        QString erro;
    } casos[] = {
        {{200, "no json", "text/plain"}, 0, ""},
        {{200, R"({"participants":[{"id":"a","admin":"admin"},{"id":"b"},{"id":"c","admin":null}]})"},
         3,
         R"(Erro ao obter membros do grupo: Valor JSON ausente: "admin")"},
        {{200, R"({"groupJid":"x"})"}, 0, R"(Erro ao obter membros do grupo: Valor JSON ausente: "participants")"},
        {teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"), 0,
         R"(Erro ao obter membros do grupo: {"status":404,"error":"Not Found","response":{"message":["The \"loja\" instance does not exist"]}})"},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V1);
        QString erro = "antigo";
        const TGrupoMembros membros = api.ObterMembrosGrupo("120363025@g.us", erro);
        EXPECT_EQ(membros.size(), c.tamanho);
        EXPECT_EQ(erro, c.erro);
        if (c.tamanho == 3) {
            EXPECT_EQ(membros, (TGrupoMembros{{"a", true}, {"b", false}, {}}));
        }
    }
}

} // namespace
