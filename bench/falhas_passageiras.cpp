// Delivery under passing gateway faults: a queue of rows on the embedded database, a loopback Evolution API
// gateway that fails in passing, and the service's dispatcher ticking on a clock that moves one queue interval
// per tick until the queue is empty. Two kinds of fault:
//   one-in-five  every fifth request is answered HTTP 503 (a flaky gateway: each attempt of a row fails with
//                probability 1/5, so rows x (1/5)^attempts rows are expected to fail every attempt)
//   restarts     the gateway answers HTTP 503 for 2 minutes out of every 10 (restarts, WhatsApp reconnecting)
// Checks that no row was delivered twice, and that every row not delivered failed after all its attempts with
// the gateway's reason; prints the counts.
//
//     bench_falhas_passageiras [--rows 2000] [--sessions 10] [--fault one-in-five|restarts]

#include "app/Configuracao.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "schema/Instalacao.h"
#include "GatewayLoopback.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace talvora;

namespace {

const QString kChave = QStringLiteral(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW");

// A clock the loop moves; the gateway's thread reads it too.
class RelogioAvancado : public Relogio {
public:
    // Adds to the offset that agora() applies to the start time; the loop calls it once a tick
    // with the queue interval, so the retry waits pass in simulated time, not wall time.
    QDateTime agora() const override { return inicio_.addMSecs(avanco_.load()); }
    void avancar(qint64 ms) { avanco_ += ms; }

private:
    // The only moment taken from the real clock; every later reading is this plus the simulated
    // offset.
    const QDateTime inicio_ = QDateTime::currentDateTime();
    std::atomic<qint64> avanco_{0};
};

// Gives the first column of the first row, or -1 when the query returns no row; a -1 also ends the
// main loop, whose test is "> 0".
qint64 contar(Conexao& conexao, const QString& sql) {
    QSqlQuery q = conexao.executar(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Delivers a queue through a gateway that fails one request in five."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("rows"), QStringLiteral("Rows queued."), QStringLiteral("N"), QStringLiteral("2000")});
    opcoes.addOption({QStringLiteral("sessions"), QStringLiteral("Sending sessions."), QStringLiteral("N"), QStringLiteral("10")});
    opcoes.addOption({QStringLiteral("fault"), QStringLiteral("one-in-five or restarts."), QStringLiteral("KIND"),
                      QStringLiteral("one-in-five")});
    opcoes.process(app);
    // toInt gives 0 for text that is not a number, so a bad --rows or --sessions is caught by the
    // "< 1" test below.
    const int linhas = opcoes.value(QStringLiteral("rows")).toInt();
    const int sessoes = opcoes.value(QStringLiteral("sessions")).toInt();
    const QString falha = opcoes.value(QStringLiteral("fault"));
    if (linhas < 1 || sessoes < 1 || (falha != QLatin1String("one-in-five") && falha != QLatin1String("restarts")))
        opcoes.showHelp(2);
    const bool reinicios = falha == QLatin1String("restarts");
    RelogioAvancado relogio;
    // Read before any advance, so in the handler secsTo(relogio.agora()) counts simulated seconds
    // since the run began.
    const QDateTime inicio = relogio.agora();

    // The handler runs on the gateway's thread; the mutex guards pedidos, recusados and entregues,
    // which main reads after the loop.
    std::mutex mutex;
    long pedidos = 0, recusados = 0;
    std::map<std::string, int> entregues;  // text -> requests answered with an id
    GatewayLoopback gateway([&](const httplib::Request& req, httplib::Response& r) {
        std::lock_guard trava(mutex);
        ++pedidos;
        // restarts: serves the first 480 s of each 600 s window and refuses the last 120 s (at 500
        // s, 500 % 600 = 500, so 503; at 650 s, 50, so served); one-in-five: pedidos is raised
        // first, so requests 5, 10, 15… fail.
        const bool fora = reinicios ? inicio.secsTo(relogio.agora()) % 600 >= 480 : pedidos % 5 == 0;
        if (fora) {
            ++recusados;
            r.status = 503;
            r.set_content("Service Unavailable", "text/plain");
            return;
        }
        // Each queued row has its own text ("Mensagem " || i), so a count above 1 means one row
        // was delivered twice.
        ++entregues[nlohmann::json::parse(req.body).value("text", std::string())];
        r.status = 201;
        // The id carries the request's number, so each accepted request gets a different id
        // starting "3EB0", which the sent count below matches with Like '3EB0%'.
        r.set_content(R"({"key":{"id":"3EB0)" + std::to_string(pedidos) + R"("}})", "application/json");
    });

    QTemporaryDir pasta;
    Conexao conexao(ConfigConexao::embutida(pasta.path()), &relogio);
    instalarEmbutido(conexao);
    // Written with the same key given to config.chaveCrypt, so the service can read back the
    // gateway URL, token and instance.
    ParametrosServico::gravar(conexao, CifraConfiguracao(kChave),
                              {.indiceApiDestino = QStringLiteral("2"), .endpoint = gateway.url(),
                               .token = QStringLiteral("chave-evo"), .nomeInstancia = QStringLiteral("loja"),
                               .dddPadrao = QStringLiteral("82")});
    // Rows are scheduled an hour before now, so all are due on the first tick; sessions run
    // 1..sessoes through i % sessoes + 1.
    conexao.executar(QStringLiteral(
                         "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, Fone_Contato, Mensagem, "
                         "Rotina_Origem, Prioridade) With Recursive n(i) As (Select 1 Union All Select i + 1 From n "
                         "Where i < :linhas) Select i % :sessoes + 1, strftime('%Y-%m-%d %H:%M:%f', :agora, '-1 hour'), "
                         "'5582' || (990000000 + i), 'Mensagem ' || i, 'Msg1', 1 From n"),
                     {{QStringLiteral("linhas"), linhas}, {QStringLiteral("sessoes"), sessoes},
                      {QStringLiteral("agora"), relogio.agora()}});

    Configuracao config;
    config.chaveCrypt = kChave;
    config.verificarInternet = false;
    config.pastaDados = pasta.path();
    RegistroAtividade registro;
    long novasTentativas = 0;
    // Counts each activity line that starts "Nova tentativa", one per retry the service schedules.
    QObject::connect(&registro, &RegistroAtividade::linhaAdicionada, [&](const QString& linha) {
        novasTentativas += linha.startsWith(QStringLiteral("Nova tentativa"));
    });
    AvisosRegistro avisos(registro);
    ServicoTalvora servico(config, conexao, registro, avisos, relogio);
    servico.Abertura();
    servico.TimeInternetTimer();

    const QString abertas = QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                           "Data_Enviado Is Null And Erro Is Null");
    QElapsedTimer tempo;
    tempo.start();
    long ticks = 0;
    // Stops when no row is left without a send date or an error, or after 40 ticks per row, so a
    // queue that never drains still ends the run.
    while (contar(conexao, abertas) > 0 && ticks < 40L * linhas) {
        relogio.avancar(config.intervaloFilaMs);
        servico.TimeFila1Timer();
        ++ticks;
    }
    const double segundos = double(tempo.elapsed()) / 1000;
    servico.parar();

    const qint64 enviadas = contar(conexao, QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                                           "Data_Enviado Is Not Null And ID_Msg Like '3EB0%'"));
    const qint64 falhas = contar(conexao, QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                                         "Erro Is Not Null And Erro <> ''"));
    // One attempt plus one per configured wait, e.g. three waits give four attempts; a row failing
    // all of them ends with Tentativas_Envio = tentativas - 1.
    const int tentativas = int(config.esperasNovaTentativaSegundos.size()) + 1;
    // Failures of the expected kind: the gateway's 503 reason, retries at their last value and
    // never sent.
    const qint64 falhasEsperadas = contar(
        conexao, QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where Erro = 'Erro HTTP 503: "
                                "Service Unavailable' And Tentativas_Envio = %1 And Data_Enviado Is Null")
                     .arg(tentativas - 1));
    long duplicadas = 0;
    for (const auto& [texto, vezes] : entregues)
        duplicadas += vezes > 1;
    // Every row sent or failed, every failure of the expected kind, one distinct text per sent row
    // and no text delivered twice.
    const bool ok = enviadas + falhas == linhas && falhas == falhasEsperadas && long(entregues.size()) == enviadas &&
                    duplicadas == 0;
    std::printf("fault %s, rows %d, sessions %d, %d attempts a row: %ld requests (%ld answered 503), %ld retries "
                "scheduled, %ld ticks, %.1f s\n"
                "sent %lld, failed after every attempt %lld, delivered more than once %ld: %s\n",
                qPrintable(falha), linhas, sessoes, tentativas, pedidos, recusados, novasTentativas, ticks, segundos,
                enviadas, falhas, duplicadas,
                !ok             ? "MISMATCH"
                : falhas == 0   ? "every row delivered exactly once, none failed"
                                : "every row delivered at most once; the others failed after all attempts");
    // Only for one-in-five, whose faults are per request; e.g. 2000 rows and 4 attempts give 2000
    // × 0.2⁴ = 3.2 rows.
    if (!reinicios)
        std::printf("expected to fail every attempt at 1/5 a request: %.1f rows\n", linhas * std::pow(0.2, tentativas));
    return ok ? 0 : 1;
}
