/*
 * Exercises the component's asynchronous queries for groups, labels and profile pictures against a
 * fake server. Each test queues canned answers, connects a handler by direct connection, starts
 * the query, and then waits for the event or for its absence. The tests pin which thread delivers
 * each event, that failures raise no event, how a downloaded picture is named, limited and saved,
 * and how destroying the component interacts with a query or a handler still in progress. Entrega
 * collects the delivered values on the delivery thread while the main thread polls for them.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// What an asynchronous event delivered, and on which thread. Handlers run where the component raises the
// event (direct connection), so the thread seen is the delivery thread.
template <typename Valor> struct Entrega {
    // Guards valores and naPrincipal, because registrar runs on the delivery thread while the test
    // reads them on the main thread.
    std::mutex mutex;
    QList<Valor> valores;
    bool naPrincipal = false;
    // Atomic, so aguardar can poll it without taking the mutex.
    std::atomic<int> vezes{0};

    void registrar(const Valor& v) {
        std::lock_guard trava(mutex);
        valores.append(v);
        // Keeps only the thread of the latest delivery; the tests that read it expect a single
        // delivery.
        naPrincipal = teste::naThreadPrincipal();
        ++vezes;
    }
    // QTest::qWaitFor processes events while it waits, so events posted to the main thread can
    // arrive. It returns false after ms milliseconds, 5 s by default.
    bool aguardar(int ms = 5000) {
        return QTest::qWaitFor([this] { return vezes.load() > 0; }, ms);
    }
};

// Labels arrive on the main thread even though the handler is direct-connected, so the component
// passes the result to the main thread before raising the event. Per the expected value, null and
// absent label fields read as empty strings.
TEST(ObterEtiquetas, DeliversTheLabelsOnTheMainThread) {
    ServidorFalso s;
    s.enfileirar(
        {200,
         R"([{"id":"1","name":"Novo cliente","color":1,"predefinedId":"1"},{"id":"5","name":"Pago","color":null}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    Entrega<TEtiquetas> entrega;
    QObject::connect(
        &api, &TApiFonivo::OnObterEtiquetas, &api, [&](TApiFonivo*, const TEtiquetas& e) { entrega.registrar(e); },
        Qt::DirectConnection);
    api.ObterEtiquetas();
    ASSERT_TRUE(entrega.aguardar());
    EXPECT_TRUE(entrega.naPrincipal);
    EXPECT_EQ(entrega.valores[0], (TEtiquetas{{"1", "Novo cliente", "1", "1"}, {"5", "Pago", "", ""}}));
    teste::verificarGet(s, s.ultima(), "/label/findLabels/loja", "chave-da-instancia");
}

// Unlike labels, groups are delivered on the background thread that ran the request. Per the
// expected value, the null desc and descId arrive as the text "null". The string "true" in
// restrict reads as false, while the boolean announce reads as true.
TEST(ObterGrupos, DeliversTheGroupsOnTheBackgroundThread) {
    ServidorFalso s;
    s.enfileirar({200, R"([{"id":"120363025@g.us","subject":"Clientes","subjectOwner":"5582991234567@s.whatsapp.net",
        "subjectTime":1700000000,"pictureUrl":null,"size":2,"creation":1690000000,"owner":"5582991234567@s.whatsapp.net",
        "desc":null,"descId":null,"restrict":"true","announce":true}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    Entrega<TGrupos> entrega;
    QObject::connect(
        &api, &TApiFonivo::OnObterGrupos, &api, [&](TApiFonivo*, const TGrupos& g) { entrega.registrar(g); },
        Qt::DirectConnection);
    api.ObterGrupos();
    ASSERT_TRUE(entrega.aguardar());
    EXPECT_FALSE(entrega.naPrincipal);
    EXPECT_EQ(entrega.valores[0], (TGrupos{{"120363025@g.us", "Clientes", "5582991234567@s.whatsapp.net", 1700000000,
                                            1690000000, "5582991234567@s.whatsapp.net", "null", "null", false, true}}));
    teste::verificarGet(s, s.ultima(), "/group/fetchAllGroups/loja?getParticipants=false", "chave-da-instancia");
}

// Each kind of failure goes to all three queries at once: an HTTP error, a non-JSON body, an
// object where an array is expected, an array holding null, and the last entry. The test requires
// three requests at the server, followed by half a second with no event from any query.
TEST(ConsultasAssincronas, FailuresRaiseNoEvent) {
    const RespostaFalsa respostas[] = {
        teste::erroEvolution(404, R"(["The \"loja\" instance does not exist"])"),
        {200, "no json", "text/plain"},
        {200, R"({"groups":[]})"},
        {200, R"([null])"},
        {0, {}, {}, {}, 0, true},
    };
    for (const RespostaFalsa& resposta : respostas) {
        ServidorFalso s;
        ApiFonivoTeste api(s, TVersionOption::V2);
        std::atomic<int> eventos{0};
        auto contar = [&](auto...) { ++eventos; };
        QObject::connect(&api, &TApiFonivo::OnObterGrupos, &api, contar, Qt::DirectConnection);
        QObject::connect(&api, &TApiFonivo::OnObterEtiquetas, &api, contar, Qt::DirectConnection);
        QObject::connect(&api, &TApiFonivo::OnObterFotoPerfil, &api, contar, Qt::DirectConnection);
        // One copy per query, because each request takes one queued answer.
        s.enfileirar(resposta);
        s.enfileirar(resposta);
        s.enfileirar(resposta);
        api.ObterGrupos();
        api.ObterEtiquetas();
        api.ObterFotoPerfil("82991234567", false);
        // Waiting for the three requests first proves the queries ran, so the silent wait below
        // exercises the failure path rather than a query that never started.
        ASSERT_TRUE(s.aguardar(3));
        EXPECT_FALSE(QTest::qWaitFor([&] { return eventos.load() > 0; }, 500)) << resposta.corpo.toStdString();
    }
}

// An empty 200 body is not treated as an empty list. OnObterGrupos stays silent, and
// OnFalhaConsulta carries the reason, raised from the background thread.
TEST(ObterGrupos, AnEmptySuccessIsAFailureWithItsReason) {
    ServidorFalso s;
    s.enfileirar({200, "", "application/json"});
    ApiFonivoTeste api(s, TVersionOption::V1);
    std::atomic<int> grupos{0};
    Entrega<QString> falhas;
    QObject::connect(
        &api, &TApiFonivo::OnObterGrupos, &api, [&](auto...) { ++grupos; }, Qt::DirectConnection);
    QObject::connect(
        &api, &TApiFonivo::OnFalhaConsulta, &api, [&](TApiFonivo*, const QString& m) { falhas.registrar(m); },
        Qt::DirectConnection);
    api.ObterGrupos();
    ASSERT_TRUE(falhas.aguardar());
    EXPECT_EQ(falhas.valores[0], "Lista de grupos não recebida: o servidor respondeu HTTP 200 sem conteúdo");
    EXPECT_FALSE(falhas.naPrincipal);
    EXPECT_EQ(grupos.load(), 0);
}

// A picture saved beside the program; removed when the test ends.
class FotoSalva : public ::testing::Test {
protected:
    // Pictures go under foto_perfil beside the executable, and expected paths are built the same
    // way.
    QString caminho(const QString& nome) const {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/foto_perfil/") + nome;
    }
    // Removes only the files each test listed, leaving the folder in place.
    void TearDown() override {
        for (const QString& c : criados)
            QFile::remove(c);
    }
    QStringList criados;
};

// A small picture body with fixed head and tail bytes around 300 filler bytes, used to compare
// saved files byte for byte.
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(300, '\x5a') + "\xff\xd9";

// Two answers are queued in order: the profile lookup returning the picture URL, then the picture
// itself from the same fake server. The formatted number is reduced to digits, with 55 and the
// default area code 82 added. That one value gives both the request body and the file name.
TEST_F(FotoSalva, SavesThePictureUnderTheNormalisedNumberAndDeliversOnTheMainThread) {
    ServidorFalso s;
    const QByteArray url = s.url("/v/t61.24694-24/foto.jpg?ccb=11-4&oh=01");
    s.enfileirar({200, R"({"wuid":"5582991230001@s.whatsapp.net","profilePictureUrl":")" + url + R"("})"});
    s.enfileirar({200, kJpeg, "image/jpeg"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    Entrega<TFotoPerfilResponse> entrega;
    QObject::connect(
        &api, &TApiFonivo::OnObterFotoPerfil, &api,
        [&](TApiFonivo*, const TFotoPerfilResponse& f) { entrega.registrar(f); }, Qt::DirectConnection);
    const QString arquivo = caminho("5582991230001.jpg");
    criados << arquivo;
    api.ObterFotoPerfil("(82) 9 9123-0001", true);
    ASSERT_TRUE(entrega.aguardar());
    EXPECT_TRUE(entrega.naPrincipal);
    EXPECT_EQ(entrega.valores[0],
              (TFotoPerfilResponse{"5582991230001@s.whatsapp.net", QString::fromUtf8(url), arquivo}));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kJpeg);

    const auto r = s.recebidas();
    ASSERT_EQ(r.size(), 2);
    teste::verificarPostJson(s, r[0], "/chat/fetchProfilePictureUrl/loja", R"({"number":"5582991230001"})");
    EXPECT_EQ(r[1].metodo, "GET");
    EXPECT_EQ(r[1].alvo, "/v/t61.24694-24/foto.jpg?ccb=11-4&oh=01");
    // The picture download is sent without the instance key header.
    EXPECT_FALSE(r[1].temCabecalho("apikey"));
}

TEST_F(FotoSalva, AGroupAddressWithPathCharactersStaysInsideTheFolder) {
    ServidorFalso s;
    ApiFonivoTeste api(s, TVersionOption::V2);
    Entrega<TFotoPerfilResponse> entrega;
    QObject::connect(
        &api, &TApiFonivo::OnObterFotoPerfil, &api,
        [&](TApiFonivo*, const TFotoPerfilResponse& f) { entrega.registrar(f); }, Qt::DirectConnection);
    s.enfileirar({200, R"({"wuid":"x@g.us","profilePictureUrl":")" + s.url("/g.jpg") + R"("})"});
    s.enfileirar({200, kJpeg, "image/jpeg"});
    const QString arquivo = caminho(".._.._evil_x@g.us.jpg");
    criados << arquivo;
    api.ObterFotoPerfil("../../evil/x@g.us", true);
    ASSERT_TRUE(entrega.aguardar());
    EXPECT_EQ(entrega.valores[0].Filepath, arquivo);
    EXPECT_TRUE(QFile::exists(arquivo));
}

TEST_F(FotoSalva, NoPictureOrAFailedDownloadRaisesNoEvent) {
    for (const QByteArray& foto :
         {QByteArray("null"), QByteArray(R"("")"), QByteArray(R"("file:///etc/passwd")"), QByteArray(R"("404")")}) {
        ServidorFalso s;
        const QByteArray url = foto == R"("404")" ? '"' + s.url("/sem-foto.jpg") + '"' : foto;
        s.enfileirar({200, R"({"wuid":"5582991230002@s.whatsapp.net","profilePictureUrl":)" + url + "}"});
        s.enfileirar({404, "Not Found", "text/plain"});
        ApiFonivoTeste api(s, TVersionOption::V2);
        std::atomic<int> eventos{0};
        QObject::connect(
            &api, &TApiFonivo::OnObterFotoPerfil, &api, [&](auto...) { ++eventos; }, Qt::DirectConnection);
        api.ObterFotoPerfil("82991230002", true);
        ASSERT_TRUE(s.aguardar(1));
        EXPECT_FALSE(QTest::qWaitFor([&] { return eventos.load() > 0; }, 500)) << foto.toStdString();
        EXPECT_FALSE(QFile::exists(caminho("5582991230002.jpg")));
    }
}

// The saving routine itself, for its error text and the names it writes.
struct ApiComFotos : ApiFonivoTeste {
    using TApiFonivo::SaveImageFromURLToDisk;
};

// The caller's limit is 64 KiB, yet the 200 KiB picture is saved and the error names 262144 bytes,
// four times that limit. The two generated bodies each fail with this message.
TEST_F(FotoSalva, APictureGoesToItsFileUpToItsOwnLimitAndAFailedDownloadLeavesNothing) {
    ServidorFalso s;
    OpcoesHttp opcoes;
    opcoes.limiteRespostaBytes = 64 * 1024; // a picture on disk may have 4 times as much
    const QByteArray grande = kJpeg + QByteArray(200 * 1024, '\x5a');
    s.enfileirar({200, grande, "image/jpeg"});
    const QString url = QString::fromUtf8(s.url("/grande.jpg"));
    const QString arquivo = caminho("5582991230004.jpg");
    criados << arquivo;
    ASSERT_EQ(ApiComFotos::SaveImageFromURLToDisk(url, "5582991230004", opcoes), arquivo);

    for (const RespostaFalsa& resposta : {RespostaFalsa::gerada(qint64(1) << 30), RespostaFalsa::gerada(-1)}) {
        s.enfileirar(resposta);
        try {
            ApiComFotos::SaveImageFromURLToDisk(url, "5582991230004", opcoes);
            ADD_FAILURE() << "no error for " << resposta.corpoGerado;
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.mensagem(), "Falha na requisição HTTP: a resposta excedeu o limite de 262144 bytes");
        }
        // The picture saved before stays whole, and no part of the failed one is left beside it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), grande);
        // Hidden files are listed too, so any leftover file with the same prefix would appear
        // beside the saved picture.
        EXPECT_EQ(QDir(caminho({})).entryList({QStringLiteral("5582991230004*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("5582991230004.jpg")});
    }
}

// Characters outside the kept set become underscores while dots stay, so "C:\..\x/y" gives
// "C__.._x_y.jpg". A 403 download throws Erro carrying the status and writes no file.
TEST_F(FotoSalva, SavingKeepsOnlySafeCharactersInTheNameAndReportsTheDownloadStatus) {
    ServidorFalso s;
    s.enfileirar({200, kJpeg, "image/jpeg"});
    s.enfileirar({403, "Forbidden", "text/plain"});
    const QString url = QString::fromUtf8(s.url("/f.jpg"));
    const QString arquivo = caminho("C__.._x_y.jpg");
    criados << arquivo;
    EXPECT_EQ(ApiComFotos::SaveImageFromURLToDisk(url, "C:\\..\\x/y", {}), arquivo);
    EXPECT_TRUE(QFile::exists(arquivo));
    try {
        ApiComFotos::SaveImageFromURLToDisk(url, "5582991230003", {});
        ADD_FAILURE() << "no error for status 403";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Erro ao baixar a imagem. HTTP Status: 403");
    }
    EXPECT_FALSE(QFile::exists(caminho("5582991230003.jpg")));
}

// The server holds its answer for 3 s. Deleting the component must return within 2 s and raise no
// event, so destruction interrupts the request instead of waiting for it.
TEST(DestruicaoDoComponente, StopsARunningQueryInsteadOfWaitingForTheServer) {
    ServidorFalso s;
    RespostaFalsa lenta{200, "[]"};
    lenta.atrasoMs = 3000;
    s.enfileirar(lenta);
    std::atomic<int> eventos{0};
    auto* api = new ApiFonivoTeste(s, TVersionOption::V2);
    QObject::connect(
        api, &TApiFonivo::OnObterGrupos, api, [&](auto...) { ++eventos; }, Qt::DirectConnection);
    api->ObterGrupos();
    // Makes sure the request is in flight before the component is deleted.
    ASSERT_TRUE(s.aguardar(1));
    QElapsedTimer relogio;
    relogio.start();
    delete api;
    EXPECT_LT(relogio.elapsed(), 2000);
    EXPECT_EQ(eventos.load(), 0);
}

// Deletion must wait for a handler already running on the background thread. The handler sleeps
// 300 ms and then reads from the sender, which must still be intact.
TEST(DestruicaoDoComponente, WaitsForAHandlerStillRunningOnItsThread) {
    ServidorFalso s;
    s.enfileirar({200, "[]"});
    std::atomic<bool> comecou{false};
    std::atomic<bool> terminou{false};
    auto* api = new ApiFonivoTeste(s, TVersionOption::V2);
    QObject::connect(
        api, &TApiFonivo::OnObterGrupos, api,
        [&](TApiFonivo* sender, const TGrupos&) {
            comecou = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            terminou = sender->NomeInstancia() == QLatin1String("loja"); // the sender is still whole
        },
        Qt::DirectConnection);
    api->ObterGrupos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return comecou.load(); }, 5000));
    delete api;
    EXPECT_TRUE(terminou.load());
}

// With the default connection the result is queued to a receiver on the main thread. Deleting the
// component before the event loop runs must drop that result.
TEST(DestruicaoDoComponente, AResultPostedToAGoneComponentIsDropped) {
    ServidorFalso s;
    s.enfileirar({200, R"([{"id":"1","name":"Pago"}])"});
    QObject receptor;
    int eventos = 0;
    auto* api = new ApiFonivoTeste(s, TVersionOption::V2);
    QObject::connect(api, &TApiFonivo::OnObterEtiquetas, &receptor, [&](auto...) { ++eventos; });
    api->ObterEtiquetas();
    ASSERT_TRUE(s.aguardar(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the result is posted by now
    delete api;
    // Runs the event loop, so a queued call that survived deletion would be delivered here.
    QTest::qWait(200);
    EXPECT_EQ(eventos, 0);
}

} // namespace
