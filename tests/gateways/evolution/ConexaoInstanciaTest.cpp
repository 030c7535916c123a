/*
 * Covers the calls that manage the instance connection: reading its state, deleting, logging out
 * and restarting it, reading the server version, and the asynchronous QR code request. Each test
 * queues answers on a fake server, calls the method, and checks the return value, any raised
 * event, and the verb, path and headers sent. These calls do not throw on failure. They return
 * error texts, Unknown or false instead.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// The state read is authorised with the instance key, not the global one. The event is raised
// during the call, so it has already been seen when the call returns.
TEST(StatusInstancia, ReadsTheStateWithTheInstanceKeyAndRaisesTheEvent) {
    ServidorFalso s;
    s.enfileirar({200, R"({"instance":{"instanceName":"loja","state":"open"}})"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    QList<TInstanceStatus> eventos;
    QObject::connect(&api, &TApiFonivo::OnStatusInstancia, &api,
                     [&](TApiFonivo*, const TInstanceStatus& st) { eventos.append(st); });
    EXPECT_EQ(api.StatusInstancia(), (TInstanceStatus{"loja", "open"}));
    EXPECT_EQ(eventos, QList<TInstanceStatus>{(TInstanceStatus{"loja", "open"})});
    teste::verificarGet(s, s.ultima(), "/instance/connectionState/loja", "chave-da-instancia");
}

// Every failure still gives a TInstanceStatus named after the configured instance, with the state
// holding an error text. HTTP errors quote the status line as received, and JSON errors name the
// missing key or the wrong type.
TEST(StatusInstancia, FailuresBecomeTheStateTextAndStillRaiseTheEvent) {
    const struct {
        RespostaFalsa resposta;
        QString estado;
    } casos[] = {
        // The status line exactly as the server sent it.
        {teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"),
         "Erro HTTP 404: HTTP/1.1 404 Not Found"},
        {{503, "<html>down</html>", "text/html", "Service Unavailable"},
         "Erro HTTP 503: HTTP/1.1 503 Service Unavailable"},
        {{200, "no json", "text/plain"}, "Erro: Resposta JSON inesperada: esperado um objeto, recebido null"},
        {{200, R"({"instance":{"instanceName":"loja"}})"}, R"(Erro: Valor JSON ausente: "state")"},
        {{200, R"([{"instance":{"instanceName":"loja","state":"open"}}])"},
         "Erro: Resposta JSON inesperada: esperado um objeto, recebido array"},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V2);
        int eventos = 0;
        QObject::connect(&api, &TApiFonivo::OnStatusInstancia, &api, [&](TApiFonivo*, const TInstanceStatus& st) {
            ++eventos;
            EXPECT_EQ(st.State, c.estado);
        });
        EXPECT_EQ(api.StatusInstancia(), (TInstanceStatus{"loja", c.estado}));
        EXPECT_EQ(eventos, 1);
    }
    // A dropped connection gives a text that starts with the HTTP failure prefix; the rest depends
    // on the transport error.
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    RespostaFalsa queda;
    queda.derrubar = true;
    s.enfileirar(queda);
    EXPECT_TRUE(api.StatusInstancia().State.startsWith("Erro: Falha na requisição HTTP: "));
}

// One row of the instance-management table: the generation to configure, the call to make, and the
// verb and path that call must send.
struct CasoGestao {
    const char* nome;
    TVersionOption versao;
    std::function<bool(ApiFonivoTeste&)> chamar;
    QByteArray metodo;
    QByteArray alvo;
};

// Lets gtest print the case name for a failing parameter.
void PrintTo(const CasoGestao& c, std::ostream* os) {
    *os << c.nome;
}

class GestaoDeInstancia : public ::testing::TestWithParam<CasoGestao> {};

// Management calls are authorised with the global key and send no body and no Content-Type. Only a
// 200 without an error flag counts as success. A 201, a 200 carrying "error":true, an HTTP error
// and a dropped connection all give false.
TEST_P(GestaoDeInstancia, UsesTheVerbPathAndGlobalKeyWithoutBodyAndIsTrueOnlyFor200) {
    ServidorFalso s;
    ApiFonivoTeste api(s, GetParam().versao);
    s.enfileirar({200, R"({"status":"SUCCESS","error":false,"response":{"message":"Instance restarted"}})"});
    EXPECT_TRUE(GetParam().chamar(api));
    const auto r = s.ultima();
    EXPECT_EQ(r.metodo, GetParam().metodo);
    EXPECT_EQ(r.alvo, GetParam().alvo);
    EXPECT_EQ(r.corpo, "");
    EXPECT_FALSE(r.temCabecalho("Content-Type"));
    EXPECT_EQ(r.cabecalho("apikey"), "chave-global");

    s.enfileirar({201, "{}"});
    EXPECT_FALSE(GetParam().chamar(api));
    // A generation-2 restart can fail inside a 200 answer.
    s.enfileirar({200, R"({"error":true,"message":"Instance restart failed"})"});
    EXPECT_FALSE(GetParam().chamar(api));
    s.enfileirar(teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"));
    EXPECT_FALSE(GetParam().chamar(api));
    RespostaFalsa queda;
    queda.derrubar = true;
    s.enfileirar(queda);
    EXPECT_FALSE(GetParam().chamar(api));
}

// The instance name is percent-encoded into the path, so slashes and the question mark stay inside
// one segment. Restart uses PUT for generation 1, and POST for generation 2 and for an unknown
// generation.
INSTANTIATE_TEST_SUITE_P(
    Tabela, GestaoDeInstancia,
    ::testing::Values(CasoGestao{"Deletar", TVersionOption::V2,
                                 [](auto& api) { return api.DeletarInstancia("filial"); }, "DELETE",
                                 "/instance/delete/filial"},
                      CasoGestao{"DeletarNomeComBarras", TVersionOption::V2,
                                 [](auto& api) { return api.DeletarInstancia("../x/y?z"); }, "DELETE",
                                 "/instance/delete/..%2Fx%2Fy%3Fz"},
                      CasoGestao{"Deslogar", TVersionOption::V1, [](auto& api) { return api.DeslogarInstancia(); },
                                 "DELETE", "/instance/logout/loja"},
                      CasoGestao{"ReiniciarV1", TVersionOption::V1, [](auto& api) { return api.ReiniciarInstancia(); },
                                 "PUT", "/instance/restart/loja"},
                      CasoGestao{"ReiniciarV2", TVersionOption::V2, [](auto& api) { return api.ReiniciarInstancia(); },
                                 "POST", "/instance/restart/loja"},
                      CasoGestao{"ReiniciarDesconhecida", TVersionOption::Unknown,
                                 [](auto& api) { return api.ReiniciarInstancia(); }, "POST", "/instance/restart/loja"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Each case starts from V1. "2.3.6" sets V2, "1.8.6" sets V1, and "0.9" or any error sets Unknown.
// Errors come back as text: a missing version, a version that is not a string, a top-level array,
// or an HTTP error with its body.
TEST(ObterVersaoServidor, SetsTheGenerationFromTheVersionText) {
    const struct {
        RespostaFalsa resposta;
        QString resultado;
        TVersionOption versao;
    } casos[] = {
        {{200, R"({"status":200,"message":"Welcome to the Evolution API, it is working!","version":"2.3.6"})"},
         "2.3.6",
         TVersionOption::V2},
        {{200, R"({"status":200,"message":"Welcome to the Evolution API, it is working!","version":"1.8.6"})"},
         "1.8.6",
         TVersionOption::V1},
        {{200, R"({"version":"0.9"})"}, "Versão desconhecida: 0.9", TVersionOption::Unknown},
        {{200, R"({"status":200})"}, R"(Erro: Valor JSON ausente: "version")", TVersionOption::Unknown},
        {{200, R"({"version":2})"},
         R"(Erro: Resposta JSON inesperada: "version" não é um texto, recebido number)",
         TVersionOption::Unknown},
        {{200, R"([{"version":"2.3.6"}])"},
         "Erro: Resposta JSON inesperada: esperado um objeto, recebido array",
         TVersionOption::Unknown},
        {teste::erroEvolution(401, R"("Unauthorized")"),
         R"(Erro: HTTP 401 Unauthorized: {"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})",
         TVersionOption::Unknown},
    };
    for (const auto& c : casos) {
        ServidorFalso s;
        s.enfileirar(c.resposta);
        ApiFonivoTeste api(s, TVersionOption::V1);
        EXPECT_EQ(api.ObterVersaoServidor(), c.resultado);
        EXPECT_EQ(api.VersionAPI(), c.versao) << c.resposta.corpo.toStdString();
        teste::verificarGet(s, s.ultima(), "/", "chave-da-instancia");
    }
}

// A non-JSON answer returns an empty text and keeps the configured generation, while a failed
// request resets the generation to Unknown.
TEST(ObterVersaoServidor, NonJsonLeavesTheGenerationAndAServerDownMakesItUnknown) {
    ServidorFalso s;
    s.enfileirar({200, "<html>proxy</html>", "text/html"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    EXPECT_EQ(api.ObterVersaoServidor(), "");
    EXPECT_EQ(api.VersionAPI(), TVersionOption::V2);

    ApiFonivoTeste semServidor;
    semServidor.setEvolutionApiURL("http://127.0.0.1:1");
    semServidor.setVersionAPI(TVersionOption::V2);
    EXPECT_TRUE(semServidor.ObterVersaoServidor().startsWith("Erro: Falha na requisição HTTP: "));
    EXPECT_EQ(semServidor.VersionAPI(), TVersionOption::Unknown);
}

// The text of the base64 field is raised unchanged, data: prefix included, from the background
// thread.
TEST(ObterQrCode, RaisesTheBase64TextOnTheBackgroundThread) {
    ServidorFalso s;
    const QByteArray base64 = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB";
    s.enfileirar({200, R"({"pairingCode":null,"code":"2@abc","base64":")" + base64 + R"(","count":1})"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    std::atomic<bool> chegou{false};
    QString recebido;
    bool naPrincipal = true;
    QObject::connect(
        &api, &TApiFonivo::OnObterQrCode, &api,
        [&](TApiFonivo*, const QString& texto) {
            recebido = texto;
            naPrincipal = teste::naThreadPrincipal();
            chegou = true;
        },
        Qt::DirectConnection);
    api.ObterQrCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chegou.load(); }, 5000));
    EXPECT_EQ(recebido, QString::fromLatin1(base64));
    EXPECT_FALSE(naPrincipal);
    teste::verificarGet(s, s.ultima(), "/instance/connect/loja", "chave-da-instancia");
}

// An answer without a base64 text raises no event within half a second after the server sees the
// request. The cases are an already-open state, a null base64, a non-JSON body and an HTTP error.
TEST(ObterQrCode, FailuresRaiseNoEvent) {
    for (const RespostaFalsa& resposta :
         {RespostaFalsa{200, R"({"instance":{"instanceName":"loja","state":"open"}})"},
          RespostaFalsa{200, R"({"base64":null})"}, RespostaFalsa{200, "no json", "text/plain"},
          teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])")}) {
        ServidorFalso s;
        s.enfileirar(resposta);
        std::atomic<int> eventos{0};
        ApiFonivoTeste api(s, TVersionOption::V2);
        QObject::connect(
            &api, &TApiFonivo::OnObterQrCode, &api, [&](TApiFonivo*, const QString&) { ++eventos; },
            Qt::DirectConnection);
        api.ObterQrCode();
        ASSERT_TRUE(s.aguardar(1));
        EXPECT_FALSE(QTest::qWaitFor([&] { return eventos.load() > 0; }, 500)) << resposta.corpo.toStdString();
    }
}

} // namespace
