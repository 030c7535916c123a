// Cost of one queue dispatcher tick on the embedded database as the queue table grows. For each size it makes a
// complete embedded installation, fills the queue with about 1% due rows (the rest sent or failed), starts the
// service as the daemon does with the Evolution API gateway on loopback answering at once, and times the
// dispatcher's tick on a clock that moves one timer interval per tick. After each tick the same send request is
// timed on its own, so the database part of the tick is the tick minus that request. Each tick's work on the disk
// is counted beside it (commits, synced writes, pages written), per send; the checkpoint that the service runs
// after the tick is counted apart, since no send waits for it. The totals of the whole process at the end can be
// compared with `strace -f -c -e trace=pwrite64,fsync,fdatasync`.
//
//     bench_tick_despachante [--sizes 10000,100000,1000000] [--ticks 200] [--sync completa|normal] [--statements]

#include "ContagemDisco.h"
#include "FilaGrande.h"
#include "GatewayLoopback.h"
#include "TempoComandos.h"
#include "app/Configuracao.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "comum/Erro.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <vector>

using namespace talvora;

namespace {

// Times the queue dispatcher's tick for each requested queue size and prints one table line per
// size. medir builds a fresh embedded installation on a hand-moved clock, fills the queue, starts
// a loopback gateway that counts requests, and starts the service the way the daemon does. It then
// runs the ticks: each tick is timed, its disk work is tallied, the checkpoint after it is tallied
// apart, and one send request is timed on its own. main calls contarDisco before any database
// work, checks each size's counts against what the ticks should have done, and prints the ratios,
// the target and the process totals.
const QString kChave =
    QStringLiteral("Chave de cifra dos parametros do servico para a medicao do despachante 0123456789");
constexpr int kSessoes = 20; // due rows take them in turn, so a session's pause never holds a tick back
// The gateway answers every request with this id, so the sent count below finds only rows marked
// sent through the gateway.
const QByteArray kIdMensagem = "3EB0TICK";

// The service's clock, moved by hand: one timer interval per tick, so pacing behaves as in production.
class RelogioManual : public Relogio {
public:
    QDateTime agora() const override { return agora_; }
    void avancar(qint64 ms) { agora_ = agora_.addMSecs(ms); }

private:
    // Starts at a fixed instant instead of the current time, so every run and every size sees the
    // same clock.
    QDateTime agora_{QDate(2026, 12, 14), QTime(12, 0, 0)};
};

// Returns -1 when the query yields no row, and that value makes the consistency check in main
// fail.
qint64 contar(Conexao& conexao, const QString& sql) {
    QSqlQuery q = conexao.executar(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

struct Resumo {
    double mediana = 0, p90 = 0, maximo = 0;
};

// Takes the vector by value, so sorting leaves the caller's data unchanged; an empty input gives
// all zeros. Example with n = 200: the median is (ms[99] + ms[100]) / 2, and p90 is ms[(1800 + 9)
// / 10 - 1] = ms[180]. With n = 1 every figure is ms[0].
Resumo resumir(std::vector<double> ms) {
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double mediana = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {mediana, ms[(n * 9 + 9) / 10 - 1], ms.back()};
}

double ms(const QElapsedTimer& t) {
    // Nanoseconds turned into fractional milliseconds, so ticks under 1 ms keep their precision.
    return double(t.nsecsElapsed()) / 1e6;
}

struct Medida {
    // devidas holds the rows due before any tick and restantes the rows still due after the ticks;
    // pedidos is the number of requests the gateway received, which should be two per tick.
    qint64 linhas = 0, devidas = 0, enviadas = 0, restantes = 0;
    int ticks = 0;
    long pedidos = 0;
    double preenchimentoS = 0;
    Resumo tick, pedido, banco;
    ContagemDisco disco;      // of the timed ticks only
    ContagemDisco checkpoint; // of the checkpoints after them
};

Medida medir(qint64 linhas, int ticksPedidos, Sincronizacao sincronizacao, bool comandos) {
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta.errorString()));
    Medida m;
    m.linhas = linhas;
    RelogioManual relogio;
    ConfigConexao configConexao = ConfigConexao::embutida(pasta.path());
    configConexao.sincronizacao = sincronizacao;
    Conexao conexao(configConexao, &relogio);
    instalarEmbutido(conexao);
    QElapsedTimer preenchimento;
    preenchimento.start();
    preencherFila(conexao, linhas, kSessoes, relogio.agora());
    m.preenchimentoS = ms(preenchimento) / 1000;
    const QString pendentes = QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                             "Data_Enviado Is Null And Erro Is Null");
    m.devidas = contar(conexao, pendentes);
    // The ticks are capped at the due rows, so every timed tick has a row to send; with no due
    // rows nothing is timed and the summaries stay zero.
    m.ticks = int(std::min<qint64>(ticksPedidos, m.devidas));

    // Atomic because the gateway handler runs on the HTTP server's thread while this thread reads
    // the count.
    std::atomic<long> recebidas{0};
    GatewayLoopback gateway([&](const httplib::Request&, httplib::Response& r) {
        ++recebidas;
        r.status = 201;
        r.set_content(R"({"key":{"id":")" + kIdMensagem.toStdString() + R"("}})", "application/json");
    });
    Configuracao config;
    config.chaveCrypt = kChave;
    config.verificarInternet = false;
    config.pastaDados = pasta.path();
    ParametrosServico::gravar(conexao, CifraConfiguracao(kChave),
                              {.indiceApiDestino = QStringLiteral("2"),
                               .endpoint = gateway.url(),
                               .token = QStringLiteral("chave-evo"),
                               .nomeInstancia = QStringLiteral("loja"),
                               .dddPadrao = QStringLiteral("82")});
    RegistroAtividade registro;
    QObject::connect(&registro, &RegistroAtividade::linhaAdicionada,
                     [](const QString& linha) { std::fprintf(stderr, "  | %s\n", qPrintable(linha)); });
    AvisosRegistro avisos(registro);
    ServicoTalvora servico(config, conexao, registro, avisos, relogio);
    servico.Abertura();
    servico.TimeInternetTimer();

    std::optional<TempoComandos> tempoComandos;
    if (comandos)
        tempoComandos.emplace(conexao);
    std::vector<double> ticks, pedidos, bancos;
    const QString fone = QStringLiteral("5582991234567");
    const QString texto = QStringLiteral("Sua compra na Loja Central foi confirmada e já está em separação.");
    for (int i = 0; i < m.ticks; ++i) {
        relogio.avancar(config.intervaloFilaMs);
        // The counters and the send count are taken just before the tick, so the difference covers
        // the tick alone.
        const ContagemDisco antes = contagemDisco();
        const qint64 envios = servico.despachante().envios();
        QElapsedTimer t;
        t.start();
        servico.despachante().TimeFila1Timer();
        ticks.push_back(ms(t));
        const ContagemDisco depois = contagemDisco();
        m.disco = m.disco + (depois - antes);
        // The rest of the service's TimeFila1Timer.
        servico.checkpoint().aposTick(servico.despachante().envios() == envios);
        // This is measured from depois, so checkpoint writes never count against the tick's own
        // disk work.
        m.checkpoint = m.checkpoint + (contagemDisco() - depois);
        t.restart();
        // The standalone request measures the gateway round trip. The database share is the tick
        // minus this request, for example 2.4 ms - 0.9 ms = 1.5 ms. This assumes the request made
        // inside the tick took about as long.
        servico.ApiFonivo1().EnviarMensagemDeTexto(fone, texto);
        pedidos.push_back(ms(t));
        bancos.push_back(ticks.back() - pedidos.back());
    }
    if (tempoComandos)
        tempoComandos->imprimir(12, std::max(1, m.ticks));
    tempoComandos.reset();
    m.tick = resumir(ticks);
    m.pedido = resumir(pedidos);
    m.banco = resumir(bancos);
    m.pedidos = recebidas;
    m.enviadas =
        contar(conexao, QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where ID_Msg = '") +
                            QString::fromLatin1(kIdMensagem) + QStringLiteral("' And Data_Enviado Is Not Null"));
    m.restantes = contar(conexao, pendentes);
    servico.parar();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Called before the parser and any database work, so the process totals printed at the end
    // cover everything.
    contarDisco();
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Times the queue dispatcher's tick on the embedded database."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("sizes"), QStringLiteral("Queue sizes in rows, comma-separated."),
                      QStringLiteral("LIST"), QStringLiteral("10000,100000,1000000")});
    opcoes.addOption({QStringLiteral("ticks"), QStringLiteral("Ticks timed per size (at most the due rows)."),
                      QStringLiteral("N"), QStringLiteral("200")});
    opcoes.addOption({QStringLiteral("sync"),
                      QStringLiteral("[Banco] Sincronizacao: completa (the default) or normal."),
                      QStringLiteral("LEVEL"), QStringLiteral("completa")});
    opcoes.addOption({QStringLiteral("statements"),
                      QStringLiteral("Prints, before each size's line, the statements that took longest.")});
    opcoes.process(app);
    const std::vector<qint64> tamanhos = lerTamanhos(opcoes.value(QStringLiteral("sizes")));
    // An empty or unreadable size list ends the run with status 2 and no help text.
    if (tamanhos.empty())
        return 2;
    bool ticksOk = false;
    const int ticks = opcoes.value(QStringLiteral("ticks")).toInt(&ticksOk);
    const QString sync = opcoes.value(QStringLiteral("sync"));
    const std::optional<Sincronizacao> sincronizacao = lerSincronizacao(sync);
    // showHelp prints the usage and exits with status 2.
    if (!ticksOk || ticks < 1 || !sincronizacao)
        opcoes.showHelp(2);

    std::printf("Dispatcher tick on the embedded database (Sincronizacao=%s), gateway on loopback answering at "
                "once; times in ms.\n"
                "request: the same send timed on its own after each tick; database: tick minus that request.\n"
                "sent: rows marked sent with the gateway's id / ticks; left: rows still due afterwards.\n"
                "per send, during the ticks: commits, synced writes (fsync/fdatasync), pages written to the\n"
                "write-ahead log, page writes to the database files (checkpoints), write calls (pwrite).\n\n",
                qPrintable(sync));
    std::printf("%9s %6s %5s %6s | %-23s | %-23s | %-16s | %-14s | %s\n", "rows", "due", "ticks", "fill s",
                "tick median  p90    max", "request median p90  max", "database med p90", "sent, left",
                "commits syncs log-pages db-pages writes");
    std::fflush(stdout);
    std::vector<Medida> medidas;
    bool conferido = true;
    try {
        for (const qint64 linhas : tamanhos) {
            const Medida m = medir(linhas, ticks, *sincronizacao, opcoes.isSet(QStringLiteral("statements")));
            // With 200 ticks over 2,000 due rows, a good run has 200 sent, 1,800 left and 400
            // gateway requests, one from each tick and one from each standalone send.
            const bool ok = m.enviadas == m.ticks && m.restantes == m.devidas - m.ticks && m.pedidos == 2L * m.ticks;
            conferido = conferido && ok;
            // The floor of 1 avoids a division by zero when nothing was sent; the per-send figures
            // are then simply totals.
            const double envios = std::max<qint64>(1, m.enviadas);
            std::printf("%9lld %6lld %5d %6.1f | %6.2f %7.2f %8.2f | %6.2f %7.2f %8.2f | %7.2f %8.2f | %6lld/%d, "
                        "%-4lld | %7.2f %5.2f %9.2f %8.2f %6.2f%s\n",
                        m.linhas, m.devidas, m.ticks, m.preenchimentoS, m.tick.mediana, m.tick.p90, m.tick.maximo,
                        m.pedido.mediana, m.pedido.p90, m.pedido.maximo, m.banco.mediana, m.banco.p90, m.enviadas,
                        m.ticks, m.restantes, m.disco.commits / envios, m.disco.sincronizacoes / envios,
                        m.disco.paginasLog / envios, m.disco.paginasBanco / envios, m.disco.escritas / envios,
                        ok ? "" : "  MISMATCH (sent, left or requests not as expected)");
            std::fflush(stdout);
            medidas.push_back(m);
        }
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    // medidas holds at least one entry here, because tamanhos is non-empty and any Erro has
    // already returned. menor and maior are the first and last sizes in the order given.
    const Medida& menor = medidas.front();
    const Medida& maior = medidas.back();
    const double razao = maior.tick.mediana / menor.tick.mediana;
    std::printf("\nratio %lld/%lld rows: tick median %.2f, database median %.2f\n", maior.linhas, menor.linhas, razao,
                maior.banco.mediana / menor.banco.mediana);
    for (const Medida& m : medidas) {
        const double envios = std::max<qint64>(1, m.enviadas);
        std::printf("checkpoints after the ticks at %lld rows (no send waits for them): %.2f synced writes and %.2f "
                    "database pages per send\n",
                    m.linhas, m.checkpoint.sincronizacoes / envios, m.checkpoint.paginasBanco / envios);
    }
    // Synced writes per send at the last size only, which is the figure the target checks.
    const double syncsPorEnvio = double(maior.disco.sincronizacoes) / std::max<qint64>(1, maior.enviadas);
    std::printf("target (tick median under 3 ms at %lld rows and within 1.5x of %lld rows; at most 2 synced writes "
                "per send at the default level): %s\n",
                maior.linhas, menor.linhas,
                maior.tick.mediana < 3 && razao <= 1.5 && syncsPorEnvio <= 2 ? "met" : "not met");
    // Read from the counters at the end, so this includes the installation and fill of every size,
    // not just the ticks.
    const ContagemDisco total = contagemDisco();
    std::printf("whole process (fill and installation included): %lld synced writes, %lld write calls, %lld commits\n",
                total.sincronizacoes, total.escritas, total.commits);
    return conferido ? 0 : 1;
}
