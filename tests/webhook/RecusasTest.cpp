/*
 * Checks that the webhook listener refuses bad requests with the expected status, writes no queue
 * row, never echoes the secret and counts the refusal in the day's figures. A parameterised suite
 * sends one request per case to a fresh MundoWebhook with a 4096-byte limit. Its bad bodies are
 * built from one example event by removing a member or by replacing the instance or the event.
 * Another test checks that an unknown instance or event is still answered 200 but is logged or
 * counted. Raw-socket tests cover what httplib will not send: an oversized Content-Length, a
 * chunked body past the limit, and a client that trickles bytes.
 */
#include "webhook/MundoWebhook.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvora::teste {
namespace {

// A valid incoming text message, built once when the file loads. The path, method and size cases
// reuse it so that only the thing under test is wrong.
const std::string kTexto = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0")).dump();

struct Recusa {
    const char* caso;
    std::string metodo;
    std::string caminho;
    std::string corpo;
    int status;
    bool contada; // in the day's refused requests
};

class Recusas : public ::testing::TestWithParam<Recusa> {};

// Each case builds its own world, so the Recusadas figure starts at zero and the expected count is
// exactly 0 or 1.
TEST_P(Recusas, RespondeSemGravarNada) {
    const Recusa& r = GetParam();
    // With a 4096-byte limit, the case padded with 5000 spaces is too large even though its JSON
    // is valid.
    MundoWebhook m([](ConfiguracaoWebhook& c) { c.limiteBytes = 4096; });
    httplib::Client cliente("127.0.0.1", m.servidor->porta());
    // A case with an empty path means the correct secret path.
    const std::string caminho = r.caminho.empty() ? "/webhook/" + kSegredo.toStdString() : r.caminho;
    const httplib::Result res =
        r.metodo == "GET" ? cliente.Get(caminho.c_str()) : cliente.Post(caminho.c_str(), r.corpo, "application/json");
    ASSERT_TRUE(res) << r.caso;
    EXPECT_EQ(res->status, r.status) << r.caso;
    // The secret is never sent back, nor written to the activity log.
    EXPECT_EQ(res->body.find(kSegredo.toStdString()), std::string::npos) << r.caso;
    EXPECT_TRUE(m.linhas().filter(kSegredo).isEmpty()) << r.caso;
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 0) << r.caso;
    // Unknown instances and events are answered 200 and must not count as refused; every other
    // case must add exactly one.
    EXPECT_EQ(m.figura("Recusadas"), r.contada ? 1 : 0) << r.caso;
}

// Walks all keys but the last, then erases the last from the object it reached;
// {"data","key","id"} removes data.key.id and keeps data.key.
nlohmann::json semMembro(const char* exemplo, const std::vector<std::string>& caminho) {
    nlohmann::json j = corpoExemplo(QLatin1String(exemplo));
    nlohmann::json* alvo = &j;
    for (std::size_t i = 0; i + 1 < caminho.size(); ++i)
        alvo = &(*alvo)[caminho[i]];
    alvo->erase(caminho.back());
    return j;
}

// Keeps the valid text message and only swaps the instance name, so the instance check is the only
// thing that can react.
nlohmann::json comInstancia(const char* instancia) {
    nlohmann::json j = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0"));
    j["instance"] = instancia;
    return j;
}

// The same body with only the event name replaced.
nlohmann::json comEvento(const char* evento) {
    nlohmann::json j = corpoExemplo(QStringLiteral("v2-local__messages.upsert__TXTIN0"));
    j["event"] = evento;
    return j;
}

// The wrong secret differs from kSegredo only in its last character, and "prefixo" is a leading
// part of it; both get 401, so the whole secret must match. "/webhook/" with nothing after it gets
// 404, like any other route.
INSTANTIATE_TEST_SUITE_P(
    Casos, Recusas,
    ::testing::Values(Recusa{"segredo errado", "POST", "/webhook/s3gredo-de-teste-0124", kTexto, 401, true},
                      Recusa{"segredo vazio", "POST", "/webhook/", kTexto, 404, true},
                      Recusa{"prefixo do segredo", "POST", "/webhook/s3gredo-de-teste", kTexto, 401, true},
                      Recusa{"outro caminho", "POST", "/outro/" + kSegredo.toStdString(), kTexto, 404, true},
                      Recusa{"GET", "GET", "", "", 404, true},
                      Recusa{"maior que o limite", "POST", "", std::string(5000, ' ') + kTexto, 413, true},
                      Recusa{"JSON malformado", "POST", "", "{\"event\":", 400, true},
                      Recusa{"não é objeto", "POST", "", "[1,2]", 400, true},
                      Recusa{"sem event", "POST", "", semMembro("v2-local__messages.upsert__TXTIN0", {"event"}).dump(),
                             400, true},
                      Recusa{"sem key.id", "POST", "",
                             semMembro("v2-local__messages.upsert__TXTIN0", {"data", "key", "id"}).dump(), 400, true},
                      Recusa{"status sem id", "POST", "",
                             semMembro("v1-local__messages.update__READ-fromMe", {"data", "id"}).dump(), 400, true},
                      Recusa{"instância desconhecida", "POST", "", comInstancia("estranha").dump(), 200, false},
                      Recusa{"evento desconhecido", "POST", "", comEvento("algo.novo").dump(), 200, false}));

// Both requests succeed, but the unknown instance produces exactly one activity line and the
// unknown event adds one to Eventos_Desconhecidos.
TEST(RecusasAvisos, InstanciaDesconhecidaUmaLinhaEventoDesconhecidoContado) {
    MundoWebhook m;
    ASSERT_EQ(m.status(comInstancia("estranha")), 200);
    ASSERT_EQ(m.status(comEvento("algo.novo")), 200);
    EXPECT_EQ(m.linhas().filter(QStringLiteral("instância 'estranha'")).size(), 1);
    EXPECT_EQ(m.figura("Eventos_Desconhecidos"), 1);
}

// A raw connection to the listener, for what an HTTP client library would not send.
class Socket {
public:
    // Connects to the loopback port with a 10 s receive time-out, so lerTudo returns even if the
    // listener never closes the connection.
    explicit Socket(int porta) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        timeval t{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    }
    ~Socket() { ::close(fd_); }
    // MSG_NOSIGNAL makes a send to a connection the listener already closed fail with an error
    // instead of raising SIGPIPE in the test process.
    void enviar(const std::string& s) { ASSERT_EQ(::send(fd_, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
    // Returns false once the peer has closed, which ends the trickling thread's loop.
    bool enviarByte() { return ::send(fd_, " ", 1, MSG_NOSIGNAL) == 1; }
    // Everything until the peer closes (or 10 s pass).
    std::string lerTudo() {
        std::string r;
        char b[4096];
        ssize_t n;
        // Stops on 0 (the peer closed) or on -1 (the 10 s time-out or an error).
        while ((n = ::recv(fd_, b, sizeof b, 0)) > 0)
            r.append(b, std::size_t(n));
        return r;
    }

private:
    int fd_;
};

// Anything near the 10 s receive time-out would fail the 3000 ms check, so the 413 must come from
// the header alone.
TEST(RecusasSocket, CorpoAnunciadoMaiorQueOLimiteRecebe413SemSerLido) {
    MundoWebhook m([](ConfiguracaoWebhook& c) { c.limiteBytes = 4096; });
    Socket s(m.servidor->porta());
    // Announces 1 GB and sends only the head: the answer comes without waiting for the body.
    s.enviar("POST /webhook/" + kSegredo.toStdString() +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 1000000000\r\n\r\n{");
    QElapsedTimer t;
    t.start();
    const std::string resposta = s.lerTudo();
    // rfind with position 0 tests that the response starts with the status line.
    EXPECT_EQ(resposta.rfind("HTTP/1.1 413", 0), 0u) << resposta;
    EXPECT_LT(t.elapsed(), 3000);
}

// Each chunk declares 3e8 (hex for 1000) bytes, and five chunks make 5000 bytes against the 4096
// limit. No final chunk is sent, so the listener must cut the body while it is still arriving.
TEST(RecusasSocket, CorpoEmPedacosSemTamanhoAnunciadoECortadoNoLimite) {
    MundoWebhook m([](ConfiguracaoWebhook& c) { c.limiteBytes = 4096; });
    Socket s(m.servidor->porta());
    s.enviar("POST /webhook/" + kSegredo.toStdString() +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string pedaco(1000, ' ');
    for (int i = 0; i < 5; ++i)
        s.enviar("3e8\r\n" + pedaco + "\r\n");
    const std::string resposta = s.lerTudo();
    EXPECT_EQ(resposta.rfind("HTTP/1.1 413", 0), 0u) << resposta;
    EXPECT_EQ(m.figura("Recusadas"), 1);
}

TEST(RecusasSocket, ClienteLentoQueNuncaTerminaECortadoPeloTempoDeLeitura) {
    // A 1 s read time-out, while the thread below sends one byte every 200 ms for up to 8 s.
    MundoWebhook m([](ConfiguracaoWebhook& c) { c.tempoLeituraSegundos = 1; });
    Socket s(m.servidor->porta());
    s.enviar("POST /webhook/" + kSegredo.toStdString() +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
    // A byte now and then, each well within the time-out, never the whole body.
    std::atomic<bool> fim{false};
    std::thread gotejar([&] {
        for (int i = 0; i < 40 && !fim && s.enviarByte(); ++i)
            QThread::msleep(200);
    });
    QElapsedTimer t;
    t.start();
    const std::string resposta = s.lerTudo();
    // Stops the trickle once the answer is in, and joins before asserting so the thread never
    // outlives the socket.
    fim = true;
    gotejar.join();
    // Each gap is 200 ms, yet the 408 must arrive within 4 s, so the time-out must limit the whole
    // read and not only the idle gaps.
    EXPECT_LT(t.elapsed(), 4000);
    EXPECT_EQ(resposta.rfind("HTTP/1.1 408", 0), 0u) << resposta;
    EXPECT_EQ(m.contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila")), 0);
}

} // namespace
} // namespace talvora::teste
