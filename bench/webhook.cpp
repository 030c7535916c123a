// The webhook listener on the embedded database, over real HTTP on loopback:
//   rate   text events posted by 8 clients (as many as the listener serves at once) for --seconds while the service's
//   dispatcher sends a queue through a
//          loopback gateway: events stored per second (target: at least 500 sustained)
//   media  one received file of --mb megabytes inline as base64, streamed by the client so that only the
//          listener's memory is measured: growth of this process's peak memory against the file (target: under 3x)
//   flood  --events text events posted by 32 clients as fast as the listener takes them: each must be stored
//          once, or refused with a status the server posts again after (5xx, 408, 429)
//
//     bench_webhook [--mode rate|media|flood] [--seconds 10] [--mb 50] [--events 10000]

#include "GatewayLoopback.h"
#include "MemoriaProcesso.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

using namespace talvora;

namespace {

using bench::picoMemoriaKiB;
using bench::zerarPico;

// The key is 94 characters of upper-case letters, digits and one blank, matching the length
// `CifraConfiguracao::kTamanhoChave` that `Configuracao::ler` requires of ChaveCrypt.
const QString kChave =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW");
// Every post goes to "/webhook/" followed by this text, and the same text is configured as
// `config.webhook.segredo`.
const std::string kSegredo = "segredo-do-bench-0123";

// Binds an ephemeral loopback port to learn a free number; the port is released when `livre` goes
// out of scope, so the service can bind it later.
int portaLivre() {
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost);
    return livre.serverPort();
}

qint64 contar(Conexao& conexao, const QString& sql) {
    QSqlQuery q = conexao.executar(sql);
    // Gives -1 when the query returns no row.
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Each event carries the key id "BENCH" followed by i, so distinct indices give distinct ids and
// the flood can count duplicates.
std::string texto(int i) {
    return nlohmann::json{
        {"event", "messages.upsert"},
        {"instance", "loja"},
        {"data",
         {{"key",
           {{"remoteJid", "5582999990000@s.whatsapp.net"}, {"fromMe", false}, {"id", "BENCH" + std::to_string(i)}}},
          {"pushName", "Cliente"},
          {"message", {{"conversation", "Mensagem " + std::to_string(i)}}}}}}
        .dump();
}

// The installation and a service with the listener, dispatching a queue through a loopback gateway.
struct Mundo {
    QTemporaryDir pasta;
    RelogioSistema relogio;
    // The members are initialised in declaration order: `pasta` and `relogio` must precede
    // `conexao`, `registro` must precede `avisos`, and `enviadas` must precede the gateway whose
    // handler uses it.
    Conexao conexao{ConfigConexao::embutida(pasta.path()), &relogio};
    RegistroAtividade registro;
    AvisosRegistro avisos{registro};
    std::atomic<long> enviadas{0};
    // Accepts every send with 201 and a fresh id that counts the sends, so `enviadas` reports how
    // many queued rows the dispatcher sent.
    GatewayLoopback gateway{[this](const httplib::Request&, httplib::Response& r) {
        r.status = 201;
        r.set_content(R"({"key":{"id":"3EB0)" + std::to_string(++enviadas) + R"("}})", "application/json");
    }};
    Configuracao config;
    std::unique_ptr<ServicoTalvora> servico;
    int porta = portaLivre();

    // `linhasFila` is the number of queued rows for the dispatcher to send; `limiteBytes` caps the
    // webhook body, 64 MiB unless the media mode passes its own.
    explicit Mundo(int linhasFila, qint64 limiteBytes = 64LL * 1024 * 1024) {
        instalarEmbutido(conexao);
        ParametrosServico::gravar(conexao, CifraConfiguracao(kChave),
                                  {.indiceApiDestino = QStringLiteral("2"),
                                   .endpoint = gateway.url(),
                                   .token = QStringLiteral("chave-evo"),
                                   .nomeInstancia = QStringLiteral("loja"),
                                   .dddPadrao = QStringLiteral("82")});
        // The recursion starts at i = 1 and grows while i is below `:linhas`, so 2000 gives rows 1
        // to 2000 and any value below 2 gives only the anchor row; the scheduled date lies in the
        // past, so every row is due at once.
        conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, "
                                        "Fone_Contato, Mensagem, Rotina_Origem, Prioridade) With Recursive n(i) As "
                                        "(Select 1 Union All Select i + 1 From n Where i < :linhas) Select '1', "
                                        "'2000-01-01 00:00:00.000', '5582' || (990000000 + i), 'Mensagem ' || i, "
                                        "'Msg1', 1 From n"),
                         {{QStringLiteral("linhas"), linhasFila}});
        config.chaveCrypt = kChave;
        config.verificarInternet = false;
        config.pastaDados = pasta.path();
        // The dispatcher interval is the smallest that `Configuracao::ler` accepts for
        // IntervaloFilaMs.
        config.intervaloFilaMs = 100;
        config.webhook.porta = porta;
        config.webhook.segredo = QString::fromStdString(kSegredo);
        // Maps the instance "loja" named in every posted event to the session "1".
        config.webhook.instancias = {{QStringLiteral("loja"), QStringLiteral("1")}};
        config.webhook.limiteBytes = limiteBytes;
        // Echoes only the activity lines that start with "Webhook" or "Erro" to stderr.
        QObject::connect(&registro, &RegistroAtividade::linhaAdicionada, &registro, [](const QString& l) {
            if (l.startsWith(QStringLiteral("Webhook")) || l.startsWith(QStringLiteral("Erro")))
                std::fprintf(stderr, "%s\n", qPrintable(l));
        });
        servico = std::make_unique<ServicoTalvora>(config, conexao, registro, avisos, relogio);
        servico->Abertura();
        servico->TimeInternetTimer();
    }
    // Rows whose ID_Msg_Recebida is set are the ones stored from received events.
    qint64 recebidas() {
        return contar(conexao, QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                              "ID_Msg_Recebida Is Not Null"));
    }
};

// Runs `trabalho` on threads while the main thread runs the service's event loop (its dispatcher ticks).
void enquantoOServicoRoda(int threads, const std::function<void(int)>& trabalho) {
    // The last client thread to finish posts the quit. `invokeMethod` queues it to the main
    // thread, so it still takes effect even if it is posted before `exec` has started.
    std::atomic<int> faltam{threads};
    std::vector<std::thread> clientes;
    for (int t = 0; t < threads; ++t)
        clientes.emplace_back([&, t] {
            trabalho(t);
            if (--faltam == 0)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        });
    QCoreApplication::exec();
    // Joined only after the event loop has returned, since the clients need the loop running to be
    // served.
    for (auto& c : clientes)
        c.join();
}

int taxa(int segundos) {
    // 2000 queued rows keep the dispatcher busy while the clients post.
    Mundo m(2000);
    std::atomic<int> proximo{0};
    std::atomic<long> falhas{0};
    QElapsedTimer tempo;
    tempo.start();
    enquantoOServicoRoda(8, [&](int) {
        httplib::Client c("127.0.0.1", m.porta);
        // All 8 clients share one deadline and one index counter, so every posted event has a
        // distinct id.
        while (tempo.elapsed() < segundos * 1000LL) {
            auto r = c.Post(("/webhook/" + kSegredo).c_str(), texto(proximo++), "application/json");
            if (!r || r->status != 200)
                ++falhas;
        }
    });
    const double s = double(tempo.elapsed()) / 1000;
    const qint64 gravadas = m.recebidas();
    std::printf("rate: %lld events stored in %.1f s = %.0f events/s (%ld not answered 200) while the dispatcher "
                "sent %ld queued rows\n",
                gravadas, s, double(gravadas) / s, falhas.load(), m.enviadas.load());
    // Passes when every post answered 200 was stored (`proximo` minus `falhas`) and the rate
    // reaches 500; for example, 6000 stored in 10 s is 600 per second.
    return gravadas == proximo - falhas && double(gravadas) / s >= 500 ? 0 : 1;
}

int midia(qint64 megabytes) {
    const qint64 tamanhoArquivo = megabytes * 1024 * 1024;
    // The padded base64 length, 4 characters per started group of 3 bytes: 50 MiB is 52428800
    // bytes, giving (52428802 / 3) × 4 = 69905068.
    const qint64 tamanhoBase64 = (tamanhoArquivo + 2) / 3 * 4;
    // No queued rows, and a body limit of the base64 plus 1 MiB for the JSON around it.
    Mundo m(0, tamanhoBase64 + 1024 * 1024);
    const std::string inicio = R"({"event":"messages.upsert","instance":"loja","data":{"key":{"remoteJid":)"
                               R"("5582999990000@s.whatsapp.net","fromMe":false,"id":"MIDIA1"},"pushName":"Cliente",)"
                               R"("message":{"imageMessage":{"mimetype":"image/jpeg","caption":"FOTO#1"},"base64":")";
    const std::string fim = R"("}}})";
    const qint64 tamanhoCorpo = qint64(inicio.size()) + tamanhoBase64 + qint64(fim.size());
    // The peak is reset and read after the service is built, so its start-up is not counted as
    // growth.
    zerarPico();
    const long antes = picoMemoriaKiB();
    std::string resposta;
    enquantoOServicoRoda(1, [&](int) {
        // A raw socket rather than `httplib`, so the body can be written in pieces without the
        // client ever holding it whole.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m.porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Content-Length declares the whole body up front, although the content is sent piece by
        // piece.
        const std::string cabeca = "POST /webhook/" + kSegredo +
                                   " HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                   "application/json\r\nContent-Length: " +
                                   std::to_string(tamanhoCorpo) + "\r\n\r\n";
        const auto enviar = [fd](const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); };
        enviar(cabeca + inicio);
        // The content made as it is sent, 1 MiB of base64 at a time: the client holds none of the file.
        std::string pedaco;
        for (qint64 feito = 0; feito < tamanhoBase64; feito += qint64(pedaco.size())) {
            pedaco.assign(std::size_t(std::min<qint64>(1024 * 1024, tamanhoBase64 - feito)), 'A');
            // Every 7th character becomes a lower-case letter that depends on its absolute offset;
            // all the characters stay within the base64 alphabet.
            for (std::size_t i = 0; i < pedaco.size(); i += 7)
                pedaco[i] = char('a' + (feito + qint64(i)) % 26);
            enviar(pedaco);
        }
        enviar(fim);
        char b[4096];
        ssize_t n;
        // Reads the answer until the listener closes the connection or `recv` fails.
        while ((n = ::recv(fd, b, sizeof b, 0)) > 0)
            resposta.append(b, std::size_t(n));
        ::close(fd);
    });
    const long depois = picoMemoriaKiB();
    const qint64 guardado = contar(m.conexao, QStringLiteral("Select Length(Arquivo) From "
                                                             "QN_Principal.QN_Whatsapp_Fila_Base64"));
    // The peak is in KiB, so this is the growth in bytes.
    const double crescimento = double(depois - antes) * 1024;
    std::printf("media: file %lld MiB, body %lld bytes, answer %s, stored %lld base64 characters; peak memory %ld "
                "KiB -> %ld KiB, growth %.1f MiB = %.2f x the file\n",
                megabytes, tamanhoCorpo, resposta.substr(0, resposta.find('\r')).c_str(), guardado, antes, depois,
                crescimento / 1024 / 1024, crescimento / double(tamanhoArquivo));
    // Passes when the stored text has exactly the base64 length and growth stays under 3 times the
    // file, for example under 150 MiB for 50 MiB.
    return guardado == tamanhoBase64 && crescimento < 3.0 * double(tamanhoArquivo) ? 0 : 1;
}

int enxurrada(int eventos) {
    Mundo m(0);
    std::atomic<int> proximo{0};
    std::mutex mutex;
    // Counts the answers by status; access is guarded by `mutex`, as is `aceitos`.
    std::map<int, long> porStatus; // 0: no answer (connection refused or cut)
    std::vector<int> aceitos;
    QElapsedTimer tempo;
    tempo.start();
    enquantoOServicoRoda(32, [&](int) {
        httplib::Client c("127.0.0.1", m.porta);
        // The shared counter hands each index to exactly one client, and a client stops once the
        // counter passes `eventos`.
        for (int i = proximo++; i < eventos; i = proximo++) {
            auto r = c.Post(("/webhook/" + kSegredo).c_str(), texto(i), "application/json");
            std::lock_guard trava(mutex);
            ++porStatus[r ? r->status : 0];
            if (r && r->status == 200)
                aceitos.push_back(i);
        }
    });
    const double s = double(tempo.elapsed()) / 1000;
    const qint64 gravadas = m.recebidas();
    const qint64 distintas = contar(m.conexao, QStringLiteral("Select Count(Distinct ID_Msg_Recebida) From "
                                                              "QN_Principal.QN_Whatsapp_Fila"));
    long refeitos = 0, outros = 0;
    std::string resumo;
    for (const auto& [status, n] : porStatus) {
        resumo += " " + std::to_string(status) + ":" + std::to_string(n);
        if (status == 200)
            continue;
        // The statuses after which the server posts the event again: no answer, 5xx, 408 and 429.
        const bool refeito = status == 0 || status >= 500 || status == 408 || status == 429;
        (refeito ? refeitos : outros) += n;
    }
    std::printf("flood: %d events by 32 clients in %.1f s (%.0f/s); answers%s; stored %lld rows, %lld distinct, "
                "answered 200 %zu; refused with a status the server retries %ld, otherwise %ld\n",
                eventos, s, eventos / s, resumo.c_str(), gravadas, distintas, aceitos.size(), refeitos, outros);
    // Passes when no id was stored twice, every stored row was answered 200 (and every 200
    // stored), and no refusal used a status that is not posted again.
    return gravadas == distintas && gravadas == qint64(aceitos.size()) && outros == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ClienteHttp::iniciarGlobal();
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("The webhook listener: stored events per second, the memory of "
                                                    "a large file, and a flood of events."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("mode"), QStringLiteral("rate, media or flood."), QStringLiteral("MODE"),
                      QStringLiteral("rate")});
    opcoes.addOption({QStringLiteral("seconds"), QStringLiteral("rate: seconds of posting."), QStringLiteral("N"),
                      QStringLiteral("10")});
    opcoes.addOption(
        {QStringLiteral("mb"), QStringLiteral("media: file size in MiB."), QStringLiteral("N"), QStringLiteral("50")});
    opcoes.addOption({QStringLiteral("events"), QStringLiteral("flood: events posted."), QStringLiteral("N"),
                      QStringLiteral("10000")});
    // Prints the help and exits when `--help` is given.
    opcoes.process(app);
    const QString modo = opcoes.value(QStringLiteral("mode"));
    // A value that is not a number gives 0 through `toInt`.
    if (modo == QLatin1String("rate"))
        return taxa(opcoes.value(QStringLiteral("seconds")).toInt());
    if (modo == QLatin1String("media"))
        return midia(opcoes.value(QStringLiteral("mb")).toLongLong());
    if (modo == QLatin1String("flood"))
        return enxurrada(opcoes.value(QStringLiteral("events")).toInt());
    // Any other mode prints the help and exits with status 2.
    opcoes.showHelp(2);
}
