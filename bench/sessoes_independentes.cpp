// Time to drain a queue of several sending sessions with [Servico] SessoesIndependentes off (the described order:
// the most urgent row waits for its session) and on (the most urgent row of a session that may send). Each run
// makes an embedded installation, queues `rows` rows for each of `sessions` sessions whose pause is the shortest
// (Segundos_Randomico 1: 15 s after each message), starts the service as the daemon does with a loopback Evolution
// API gateway that answers after a pause, and ticks the dispatcher on a clock that moves one queue interval per
// tick until every row is sent. The drain time is the service's clock (what a shop would wait); the real time of
// the run is printed beside it. The defaults are the service's (a tick every 10 s) and a gateway that takes 200 ms.
//
//     bench_sessoes_independentes [--sessions 5] [--rows 40] [--interval-ms 10000] [--gateway-ms 200]
//                                 [--order grouped|mixed]
//
// grouped: each session's rows follow one another in the queue (a campaign per number); mixed: sessions in turn.

#include "GatewayLoopback.h"
#include "app/Configuracao.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

using namespace talvora;

namespace {

const QString kChave =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW");

class RelogioManual : public Relogio {
public:
    QDateTime agora() const override { return inicio_.addMSecs(avanco_); }
    void avancar(qint64 ms) { avanco_ += ms; }
    qint64 avanco() const { return avanco_; }

private:
    const QDateTime inicio_ = QDateTime::currentDateTime();
    qint64 avanco_ = 0;
};

struct Opcoes {
    int sessoes, linhas, intervaloMs, gatewayMs;
    bool agrupadas;
};

struct Resultado {
    double servicoSegundos = 0; // on the service's clock
    double realSegundos = 0;
    long ticks = 0;
    long enviadas = 0;
    bool ok = false;
};

Resultado drenar(const Opcoes& o, bool independentes) {
    std::mutex mutex;
    std::set<std::string> entregues;
    long pedidos = 0;
    GatewayLoopback gateway([&](const httplib::Request& req, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(o.gatewayMs));
        std::lock_guard trava(mutex);
        entregues.insert(nlohmann::json::parse(req.body).value("text", std::string()));
        r.status = 201;
        r.set_content(R"({"key":{"id":"3EB0)" + std::to_string(++pedidos) + R"("}})", "application/json");
    });

    RelogioManual relogio;
    QTemporaryDir pasta;
    Conexao conexao(ConfigConexao::embutida(pasta.path()), &relogio);
    instalarEmbutido(conexao);
    ParametrosServico::gravar(conexao, CifraConfiguracao(kChave),
                              {.indiceApiDestino = QStringLiteral("2"),
                               .endpoint = gateway.url(),
                               .token = QStringLiteral("chave-evo"),
                               .nomeInstancia = QStringLiteral("loja"),
                               .dddPadrao = QStringLiteral("82")});
    const int total = o.sessoes * o.linhas;
    // Row i (0-based) belongs to session i / rows (grouped) or i % sessions + 1 (mixed); all due, in order.
    conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao, Segundos_Randomico) With Recursive "
                       "n(i) As (Select 1 Union All Select i + 1 From n Where i < :sessoes) Select i, 1 From n"),
        {{QStringLiteral("sessoes"), o.sessoes}});
    conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, Fone_Contato, Mensagem, "
                       "Rotina_Origem, Prioridade) With Recursive n(i) As (Select 0 Union All Select i + 1 From n "
                       "Where i < :total - 1) Select Case When :agrupadas Then i / :linhas + 1 Else i % :sessoes + 1 "
                       "End, strftime('%Y-%m-%d %H:%M:%f', :agora, '-1 hour', '+' || i || ' seconds'), "
                       "'5582' || (990000000 + i), 'Mensagem ' || i, 'Msg1', 1 From n"),
        {{QStringLiteral("total"), total},
         {QStringLiteral("agrupadas"), o.agrupadas ? 1 : 0},
         {QStringLiteral("linhas"), o.linhas},
         {QStringLiteral("sessoes"), o.sessoes},
         {QStringLiteral("agora"), relogio.agora()}});

    Configuracao config;
    config.chaveCrypt = kChave;
    config.verificarInternet = false;
    config.pastaDados = pasta.path();
    config.intervaloFilaMs = o.intervaloMs;
    config.sessoesIndependentes = independentes;
    RegistroAtividade registro;
    AvisosRegistro avisos(registro);
    ServicoTalvora servico(config, conexao, registro, avisos, relogio);
    servico.Abertura();
    servico.TimeInternetTimer();

    const QString abertas = QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                           "Data_Enviado Is Null And Erro Is Null");
    const auto contar = [&](const QString& sql) {
        QSqlQuery q = conexao.executar(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    Resultado r;
    QElapsedTimer tempo;
    tempo.start();
    // Bounded: the described order sends at least one row per pause.
    const long limite = long(total) * (30000 / o.intervaloMs + 2);
    while (contar(abertas) > 0 && r.ticks < limite) {
        relogio.avancar(o.intervaloMs);
        servico.TimeFila1Timer();
        ++r.ticks;
    }
    r.realSegundos = double(tempo.elapsed()) / 1000;
    r.servicoSegundos = double(relogio.avanco()) / 1000;
    servico.parar();
    r.enviadas = long(contar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                            "Data_Enviado Is Not Null And ID_Msg Like '3EB0%'")));
    std::lock_guard trava(mutex);
    r.ok = r.enviadas == total && long(entregues.size()) == total && pedidos == total;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Drain time of several sessions, SessoesIndependentes off and on."));
    parser.addHelpOption();
    const auto opcao = [&](const char* nome, const char* texto, const char* padrao) {
        parser.addOption({QLatin1String(nome), QLatin1String(texto), QStringLiteral("N"), QLatin1String(padrao)});
    };
    opcao("sessions", "Sending sessions.", "5");
    opcao("rows", "Rows queued for each session.", "40");
    opcao("interval-ms", "Queue timer interval (IntervaloFilaMs).", "10000");
    opcao("gateway-ms", "How long the gateway takes to answer.", "200");
    parser.addOption({QStringLiteral("order"), QStringLiteral("grouped or mixed."), QStringLiteral("ORDER"),
                      QStringLiteral("grouped")});
    parser.process(app);
    const Opcoes o{parser.value(QStringLiteral("sessions")).toInt(), parser.value(QStringLiteral("rows")).toInt(),
                   parser.value(QStringLiteral("interval-ms")).toInt(),
                   parser.value(QStringLiteral("gateway-ms")).toInt(),
                   parser.value(QStringLiteral("order")) == QLatin1String("grouped")};
    if (o.sessoes < 1 || o.linhas < 1 || o.intervaloMs < 100 || o.gatewayMs < 0 ||
        (!o.agrupadas && parser.value(QStringLiteral("order")) != QLatin1String("mixed")))
        parser.showHelp(2);

    std::printf("%d sessions x %d rows (%s), queue interval %d ms, gateway answers in %d ms, pause 15 s a session\n",
                o.sessoes, o.linhas, o.agrupadas ? "grouped" : "mixed", o.intervaloMs, o.gatewayMs);
    const Resultado desligado = drenar(o, false);
    const Resultado ligado = drenar(o, true);
    for (const auto& [nome, r] : {std::pair{"off", desligado}, std::pair{"on ", ligado}})
        std::printf("SessoesIndependentes %s: drained in %.0f s of service time (%ld ticks, %.1f s real), sent %ld "
                    "exactly once each: %s\n",
                    nome, r.servicoSegundos, r.ticks, r.realSegundos, r.enviadas, r.ok ? "yes" : "NO");
    const double razao = desligado.servicoSegundos / ligado.servicoSegundos;
    std::printf("on is %.2fx faster (target: at least 4x)\n", razao);
    return desligado.ok && ligado.ok ? 0 : 1;
}
