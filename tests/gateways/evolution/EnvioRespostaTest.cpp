/*
 * Checks how ApiFonivoTeste turns server answers and transport failures into results for the
 * caller. RespostaAceita feeds 201 answers with assorted bodies and expects either the message id
 * or an Erro describing an unreadable answer. RespostaRecusada feeds error statuses and expects an
 * ErroHttp with status, body and formatted message after exactly one request. Further tests cover
 * timeouts, refused and dropped connections, media paths that exist but cannot be read, and an
 * error status that arrives after a whole file was streamed. Each test queues answers on a
 * ServidorFalso before sending and inspects what it received.
 */
#include "ApiFonivoTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

const QString kNumero = QStringLiteral("82991234567");

// What a successful answer gives the caller: the message id, empty, or an error naming what is wrong.
struct CasoAceito {
    const char* nome;
    QByteArray corpo;
    // When id holds a value, trechoErro is not used.
    std::optional<QString> id; // nothing: the answer is an error
    // A fragment the message must contain, not the whole message. The empty default matches any
    // message.
    const char* trechoErro = "";
};

void PrintTo(const CasoAceito& c, std::ostream* os) {
    *os << c.nome;
}

class RespostaAceita : public ::testing::TestWithParam<CasoAceito> {};

// Every rejected case in the table expects this fragment, so the caller hears that the message may
// have been delivered.
const char* const kIlegivel = "resposta ilegível do gateway (HTTP 201): pode ter sido entregue";

// An id case stops after comparing the id. Any other case must end in a plain Erro, not in an
// ErroHttp and not in a normal return.
TEST_P(RespostaAceita, GivesTheMessageIdEmptyOrAnError) {
    ServidorFalso s;
    s.enfileirar({201, GetParam().corpo, "application/json", "Created"});
    const ApiFonivoTeste api(s, TVersionOption::V2);
    if (GetParam().id) {
        EXPECT_EQ(api.EnviarMensagemDeTexto(kNumero, QStringLiteral("oi")), *GetParam().id);
        return;
    }
    try {
        api.EnviarMensagemDeTexto(kNumero, QStringLiteral("oi"));
        ADD_FAILURE() << "no error raised";
    } catch (const ErroHttp& e) {
        ADD_FAILURE() << "taken for an HTTP failure: " << e.what();
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(GetParam().trechoErro))) << e.what();
    }
}

// The cases expect an id only when key.id is a string. IdAntesDoCorte shows that a body cut after
// a complete id still yields it, while JsonCortado, whose id itself is cut, does not. Id100 passes
// and Id101 is refused, so 100 characters is the longest accepted id. A tab inside the id also
// causes refusal.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RespostaAceita,
    // The server took the message in every case: without an id that can be kept, the caller must learn that
    // it may have been delivered, never get an empty id it would take for a plain failure.
    ::testing::Values(
        CasoAceito{"KeyComId", teste::envioAceito("3EB0C767D26A1D8E7E").corpo, QStringLiteral("3EB0C767D26A1D8E7E")},
        CasoAceito{"IdAntesDoCorte", R"({"key":{"id":"3EB0"},"message":{"conversation":"o)", QStringLiteral("3EB0")},
        CasoAceito{"SemKey", R"({"status":"PENDING","message":{"conversation":"oi"}})", std::nullopt, kIlegivel},
        CasoAceito{"ObjetoVazio", "{}", std::nullopt, kIlegivel},
        CasoAceito{"NaoJson", "<html>Created</html>", std::nullopt, kIlegivel},
        CasoAceito{"CorpoVazio", "", std::nullopt, kIlegivel},
        CasoAceito{"JsonCortado", R"({"key":{"id":"3EB0)", std::nullopt, kIlegivel},
        CasoAceito{"KeySemId", R"({"key":{"remoteJid":"5582991234567@s.whatsapp.net","fromMe":true}})", std::nullopt,
                   kIlegivel},
        CasoAceito{"Array", R"([{"key":{"id":"3EB0"}}])", std::nullopt, kIlegivel},
        CasoAceito{"TextoJson", R"("enviado")", std::nullopt, kIlegivel},
        CasoAceito{"KeyTexto", R"({"key":"3EB0"})", std::nullopt, kIlegivel},
        CasoAceito{"IdAninhado", R"({"key":{"x":{"id":"3EB0"}}})", std::nullopt, kIlegivel},
        CasoAceito{"IdNumero", R"({"key":{"id":12345}})", std::nullopt, kIlegivel},
        CasoAceito{"IdNulo", R"({"key":{"id":null}})", std::nullopt, kIlegivel},
        CasoAceito{"IdComTab", R"({"key":{"id":"3EB0\t"}})", std::nullopt, kIlegivel},
        CasoAceito{"Id100", R"({"key":{"id":")" + QByteArray(100, 'A') + "\"}}", QString(100, u'A')},
        CasoAceito{"Id101", R"({"key":{"id":")" + QByteArray(101, 'A') + "\"}}", std::nullopt, kIlegivel}),
    [](const ::testing::TestParamInfo<CasoAceito>& info) { return std::string(info.param.nome); });

// Error answers of a real server: each reaches the caller as ErroHttp with status, status text and body.
struct CasoRecusa {
    const char* nome;
    int status;
    QByteArray textoStatus;
    QByteArray corpo;
};

void PrintTo(const CasoRecusa& c, std::ostream* os) {
    *os << c.nome;
}

class RespostaRecusada : public ::testing::TestWithParam<CasoRecusa> {};

// Uses V1, so the error mapping is checked on the generation this file does not use elsewhere for
// these statuses.
TEST_P(RespostaRecusada, IsRaisedWithStatusStatusTextAndBodyButNoKey) {
    ServidorFalso s;
    s.enfileirar({GetParam().status, GetParam().corpo, "application/json", GetParam().textoStatus});
    const ApiFonivoTeste api(s, TVersionOption::V1);
    try {
        api.EnviarMensagemDeTexto(kNumero, QStringLiteral("oi"));
        ADD_FAILURE() << "no error raised";
    } catch (const ErroHttp& e) {
        EXPECT_EQ(e.status(), GetParam().status);
        EXPECT_EQ(e.corpo(), GetParam().corpo);
        // The expected message is HTTP, then the status, the status text, a colon and the raw
        // body. For example: HTTP 401 Unauthorized: followed by the body.
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("HTTP %1 %2: %3")
                      .arg(GetParam().status)
                      .arg(QString::fromUtf8(GetParam().textoStatus), QString::fromUtf8(GetParam().corpo)));
        EXPECT_FALSE(e.mensagem().contains(QStringLiteral("chave-da-instancia")));
    }
    EXPECT_EQ(s.recebidas().size(), 1); // nothing is retried
}

// The 302 case expects the redirect to be raised as an error rather than followed, so exactly one
// request arrives.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RespostaRecusada,
    ::testing::Values(
        CasoRecusa{
            "EsquemaInvalido", 400, "Bad Request",
            R"({"status":400,"error":"Bad Request","response":{"message":[["instance requires property \"text\""]]}})"},
        CasoRecusa{
            "NumeroSemWhatsApp", 400, "Bad Request",
            R"({"status":400,"error":"Bad Request","response":{"message":[{"jid":"5582991234567@s.whatsapp.net","exists":false,"number":"5582991234567"}]}})"},
        CasoRecusa{"ChaveErrada", 401, "Unauthorized",
                   R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
        CasoRecusa{
            "Proibido", 403, "Forbidden",
            R"({"status":403,"error":"Forbidden","response":{"message":["This name \"loja\" is already in use."]}})"},
        CasoRecusa{
            "InstanciaInexistente", 404, "Not Found",
            R"({"status":404,"error":"Not Found","response":{"message":["The \"loja\" instance does not exist"]}})"},
        CasoRecusa{"ConexaoFechada", 500, "Internal Server Error",
                   R"({"status":500,"error":"Internal Server Error","response":{"message":"Connection Closed"}})"},
        CasoRecusa{"RedirecionamentoNaoSeguido", 302, "Found", "moved"}),
    [](const ::testing::TestParamInfo<CasoRecusa>& info) { return std::string(info.param.nome); });

// A send that never got an answer fails as a transport error, never as an empty success.
void esperarFalhaDeTransporte(const ApiFonivoTeste& api, bool tempoEsgotado = false) {
    // Accepts a normal return only as a recorded failure. The error must be flagged as a transport
    // error, carry the expected timeout flag and have a non-empty message that does not contain
    // chave-da-instancia.
    try {
        api.EnviarMensagemDeTexto(kNumero, QStringLiteral("oi"));
        ADD_FAILURE() << "no error raised";
    } catch (const ErroHttp& e) {
        EXPECT_TRUE(e.transporte()) << e.what();
        EXPECT_EQ(e.tempoEsgotado(), tempoEsgotado) << e.what();
        EXPECT_FALSE(e.mensagem().isEmpty());
        EXPECT_FALSE(e.mensagem().contains(QStringLiteral("chave-da-instancia")));
    }
}

// The answer is held back for 60 seconds while the window without progress is 1 second, so the
// send must fail as a timeout long before the answer would come.
TEST(FalhaDeTransporte, ASilentServerIsGivenUpAsATimeOutOnceNothingMovesForTheConfiguredTime) {
    ServidorFalso s;
    RespostaFalsa muda = teste::envioAceito("tarde");
    muda.atrasoMs = 60000;
    s.enfileirar(muda);
    ApiFonivoTeste api(s, TVersionOption::V2);
    OpcoesHttp opcoes;
    opcoes.semProgressoSegundos = 1;
    api.setOpcoes(opcoes);
    esperarFalhaDeTransporte(api, true);
}

TEST(FalhaDeTransporte, ARefusedConnectionIsRaised) {
    // Builds the server in place so it can be destroyed after the API has taken its address,
    // leaving that port closed.
    std::optional<ServidorFalso> s(std::in_place);
    ApiFonivoTeste api(*s, TVersionOption::V2);
    s.reset(); // nothing listens on that port any more
    esperarFalhaDeTransporte(api);
}

TEST(FalhaDeTransporte, AConnectionDroppedWithoutAnswerIsRaised) {
    ServidorFalso s;
    // The server closes the connection without sending any answer.
    s.enfileirar({.derrubar = true});
    const ApiFonivoTeste api(s, TVersionOption::V1);
    esperarFalhaDeTransporte(api);
}

TEST(ArquivoDeMidia, AFileThatExistsButCannotBeReadIsRaisedAndNothingIsSent) {
    // A local socket exists in the folder but cannot be opened for reading, whatever the user's rights.
    QTemporaryDir pasta;
    const QByteArray caminho = QFile::encodeName(pasta.filePath(QStringLiteral("fila.pdf")));
    const int soquete = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // Strictly less, so the zero-initialized sun_path keeps a terminating zero after the copy.
    ASSERT_LT(size_t(caminho.size()), sizeof endereco.sun_path);
    std::copy(caminho.begin(), caminho.end(), endereco.sun_path);
    // Binding creates a socket entry at the path, inside the temporary folder.
    ASSERT_EQ(::bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);

    ServidorFalso s;
    for (const TVersionOption versao : {TVersionOption::V1, TVersionOption::V2}) {
        const ApiFonivoTeste api(s, versao);
        // Both generations must raise Erro for the media send.
        EXPECT_THROW(api.EnviarMensagemDeMidia(kNumero, {}, QStringLiteral("nota"), QString::fromUtf8(caminho)), Erro);
    }
    const ApiFonivoTeste audio(s, TVersionOption::V2);
    // V2 recorded audio must raise Erro for the same path.
    EXPECT_THROW(audio.EnviarAudioGravado(kNumero, QString::fromUtf8(caminho), 2), Erro);
    EXPECT_TRUE(s.recebidas().isEmpty());
    ::close(soquete);
}

TEST(ArquivoDeMidia, AnErrorStatusAfterAStreamedFileIsRaisedLikeAnyOther) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("foto.jpg"));
    // 300000 bytes is a multiple of 3, so the base64 has no padding and the tail checked below is
    // exact.
    teste::gravarArquivo(caminho, QByteArray(300000, '\xd8'));
    ServidorFalso s;
    const QByteArray recusa =
        R"({"status":400,"error":"Bad Request","response":{"message":["Owned media must be a url or base64"]}})";
    s.enfileirar({400, recusa});
    const ApiFonivoTeste api(s, TVersionOption::V2);
    try {
        api.EnviarMensagemDeMidia(kNumero, {}, {}, caminho);
        ADD_FAILURE() << "no error raised";
    } catch (const ErroHttp& e) {
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.corpo(), recusa);
    }
    // The recorded body must end with the base64 of the whole file followed by the closing quote
    // and brace.
    EXPECT_TRUE(s.ultima().corpo.endsWith(QByteArray(300000, '\xd8').toBase64() + "\"}"));
}

} // namespace
