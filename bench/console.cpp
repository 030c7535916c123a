// The desktop window on the embedded database: the time from process start to the window shown, and how long
// the window's event loop stalls (its frame time) while the service works a large queue.
//
// Start-up: each run starts this program again as a child that builds the program's objects as the desktop
// program does (settings file, service, window, the embedded installation opened at once) and prints a line at
// the window's first paint; the parent times from just before the child is started to that line.
// Frame time: the queue holds --rows rows (1% due, 10% failed), the service runs with a gateway on loopback
// answering at once (every fourth send refused, so failures reload the error list) and its queue timer at
// --tick-ms; the window is shown on the "Próximo envio" tab (the due rows read every tick), then on the "Erros"
// tab, and repainted every frame; a 10 ms timer measures how late each frame comes.
//
// Mass retry: a queue of --retry-rows rows (10% failed) with the service running; the operator reads the whole
// error list, selects every row and presses "Tentar reenvio" (answering its question with Yes); the time until
// every row is back, and the lateness of a 10 ms frame meanwhile.
//
//     bench_console [--starts 20] [--rows 1000000] [--seconds 20] [--tick-ms 100] [--retry-rows 50000]

#include "FilaGrande.h"
#include "GatewayLoopback.h"
#include "app/Configuracao.h"
#include "app/OperacoesConsole.h"
#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "comum/AvisosRegistro.h"
#include "comum/Erro.h"
#include "comum/IniArquivo.h"
#include "console/TfrmPrincipalTL.h"
#include "schema/Instalacao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace talvora;

namespace {

// 94 characters: upper-case letters, digits and one blank, as the cipher wants its key.
const QString kChave =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU");
const char* const kMostrada = "mostrada";

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

struct Resumo {
    double mediana = 0, p90 = 0, p99 = 0, maximo = 0;
};

Resumo resumir(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    auto q = [&](double f) { return v[std::min(v.size() - 1, size_t(f * double(v.size())))]; };
    return {q(0.5), q(0.9), q(0.99), v.back()};
}

// An embedded installation with its service parameters, and a settings file naming it.
struct Instalacao {
    QTemporaryDir pasta;
    QString configuracao = pasta.filePath(QStringLiteral("talvora.ini"));

    Instalacao(const QString& endpoint, qint64 linhas, const QDateTime& agora) {
        if (!pasta.isValid())
            throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta.errorString()));
        Conexao conexao(ConfigConexao::embutida(pasta.path()));
        instalarEmbutido(conexao);
        if (linhas > 0)
            preencherFila(conexao, linhas, 20, agora);
        ParametrosServico::gravar(conexao, CifraConfiguracao(kChave),
                                  {.indiceApiDestino = QStringLiteral("2"),
                                   .endpoint = endpoint,
                                   .token = QStringLiteral("chave-evo"),
                                   .nomeInstancia = QStringLiteral("loja"),
                                   .dddPadrao = QStringLiteral("82")});
        IniArquivo ini;
        ini.definir(QStringLiteral("Servico"), QStringLiteral("ChaveCrypt"), kChave);
        ini.definir(QStringLiteral("Servico"), QStringLiteral("VerificarInternet"), QStringLiteral("0"));
        ini.definir(QStringLiteral("Banco"), QStringLiteral("PastaDados"), pasta.path());
        ini.definir(QStringLiteral("Banco"), QStringLiteral("ArquivoUltimaConexao"),
                    pasta.filePath(QStringLiteral("Conexao.ini")));
        ini.gravar(configuracao);
    }
};

// The objects the desktop program makes over its settings, in its order: the service, its operations, the window.
struct Programa {
    Configuracao config;
    RegistroAtividade registro;
    AvisosRegistro avisos{registro, true}; // questions are answered Yes, as the operator would
    RelogioSistema relogio;
    Conexao conexao{config.configConexao(), &relogio};
    ServicoTalvora servico{config, conexao, registro, avisos, relogio};
    OperacoesConsole operacoes{servico, conexao, registro, avisos, relogio};
    TfrmPrincipalTL janela{servico, operacoes, conexao, registro, avisos, config};

    explicit Programa(Configuracao c) : config(std::move(c)) {}
};

// The child of a start-up run: what the desktop program does, up to the window's first paint.
int filho(const QString& arquivo) {
    Programa p(Configuracao::ler(arquivo));
    TfrmPrincipalTL& janela = p.janela;
    struct Pintura : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                std::printf("%s\n", kMostrada);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
            return false;
        }
    } pintura;
    janela.installEventFilter(&pintura);
    janela.show();
    QTimer::singleShot(0, &janela, [&] { janela.iniciar(false); });
    const int r = QApplication::exec();
    p.servico.parar();
    return r;
}

Resumo medirInicio(const QString& programa, int vezes) {
    GatewayLoopback gateway([](const httplib::Request&, httplib::Response& r) { r.status = 201; });
    Instalacao inst(gateway.url(), 0, QDateTime::currentDateTime());
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(programa, {QStringLiteral("--child"), inst.configuracao});
        if (!p.waitForStarted(10000))
            throw Erro(QStringLiteral("the child did not start: %1").arg(p.errorString()));
        QByteArray saida;
        while (!saida.contains(kMostrada) && p.waitForReadyRead(10000))
            saida += p.readAllStandardOutput();
        const double decorrido = ms(t);
        if (!saida.contains(kMostrada))
            throw Erro(QStringLiteral("the child never showed its window: %1")
                           .arg(QString::fromLocal8Bit(p.readAllStandardError())));
        p.waitForFinished(10000);
        tempos.push_back(decorrido);
    }
    return resumir(tempos);
}

// A 10 ms frame that repaints the window and notes how late it comes.
struct Quadro {
    std::vector<double> atrasos;
    QTimer timer;
    QElapsedTimer desde;
    explicit Quadro(QWidget& janela) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, &janela] {
            if (desde.isValid())
                atrasos.push_back(std::max(0.0, ms(desde) - 10));
            janela.update();
            desde.restart();
        });
        timer.start();
    }
    void parar() { timer.stop(); }
};

struct Quadros {
    double aberturaMs = 0; // the start-up sequence, error list included (the loop waits for it)
    qint64 erros = 0, enviadas = 0;
    Resumo atraso;
    int quadros = 0;
};

Quadros medirQuadros(qint64 linhas, int segundos, int tickMs, int aba) {
    std::atomic<long> recebidas{0};
    GatewayLoopback gateway([&](const httplib::Request&, httplib::Response& r) {
        if (++recebidas % 4 == 0) {
            r.status = 400;
            r.set_content(R"({"status":400,"error":"Bad Request","response":{"message":["recusado"]}})",
                          "application/json");
            return;
        }
        r.status = 201;
        r.set_content(R"({"key":{"id":"3EB0QUADRO"}})", "application/json");
    });
    Instalacao inst(gateway.url(), linhas, QDateTime::currentDateTime());
    Configuracao config = Configuracao::ler(inst.configuracao);
    config.intervaloFilaMs = tickMs;
    Programa p(std::move(config));
    ServicoTalvora& servico = p.servico;
    TfrmPrincipalTL& janela = p.janela;
    janela.show();
    Quadros q;
    QElapsedTimer t;
    t.start();
    janela.iniciar(false);
    q.aberturaMs = ms(t);
    if (servico.fase() != ServicoTalvora::Fase::EmExecucao)
        throw Erro(QStringLiteral("the service did not start: %1").arg(janela.MmLog()->toPlainText()));
    // The operator opens the window from the tray and looks at the error list while the queue is worked.
    janela.Exibir();
    janela.abas()->setCurrentIndex(aba);
    servico.TimeInternetTimer();

    Quadro quadro(janela);
    QTimer::singleShot(segundos * 1000, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    quadro.parar();
    servico.parar();
    q.atraso = resumir(quadro.atrasos);
    q.quadros = int(quadro.atrasos.size());
    q.erros = janela.LblTotalErros()->text().toLongLong();
    q.enviadas = recebidas;
    return q;
}

struct Reenvio {
    qint64 linhas = 0, devolvidas = 0;
    double ms = 0;
    Resumo atraso;
};

Reenvio medirReenvio(qint64 linhas) {
    GatewayLoopback gateway([](const httplib::Request&, httplib::Response& r) {
        r.status = 201;
        r.set_content(R"({"key":{"id":"3EB0REENVIO"}})", "application/json");
    });
    Instalacao inst(gateway.url(), linhas, QDateTime::currentDateTime());
    Programa p(Configuracao::ler(inst.configuracao));
    TfrmPrincipalTL& janela = p.janela;
    janela.show();
    janela.iniciar(false);
    if (p.servico.fase() != ServicoTalvora::Fase::EmExecucao)
        throw Erro(QStringLiteral("the service did not start: %1").arg(janela.MmLog()->toPlainText()));
    janela.Exibir();
    janela.abas()->setCurrentIndex(2);
    QTableView* grade = janela.DBGridErros();
    while (grade->model()->canFetchMore({}))
        grade->model()->fetchMore({});
    grade->selectAll();
    Reenvio r;
    r.linhas = grade->selectionModel()->selectedRows().size();

    Quadro quadro(janela);
    QTimer::singleShot(100, [&] {
        QElapsedTimer t;
        t.start();
        janela.BtnTentarReenvio()->click();
        r.ms = ms(t);
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    });
    QApplication::exec();
    quadro.parar();
    p.servico.parar();
    r.atraso = resumir(quadro.atrasos);
    r.devolvidas = r.linhas - janela.LblTotalErros()->text().toLongLong();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Times the desktop window on the embedded database."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("child"), QStringLiteral("(internal) one start-up run"), QStringLiteral("FILE")});
    opcoes.addOption(
        {QStringLiteral("starts"), QStringLiteral("Start-up runs."), QStringLiteral("N"), QStringLiteral("20")});
    opcoes.addOption({QStringLiteral("rows"), QStringLiteral("Queue rows for the frame time."), QStringLiteral("N"),
                      QStringLiteral("1000000")});
    opcoes.addOption({QStringLiteral("seconds"), QStringLiteral("How long frames are timed."), QStringLiteral("S"),
                      QStringLiteral("20")});
    opcoes.addOption({QStringLiteral("tick-ms"), QStringLiteral("The queue timer's interval while frames are timed."),
                      QStringLiteral("MS"), QStringLiteral("100")});
    opcoes.addOption({QStringLiteral("retry-rows"), QStringLiteral("Queue rows for the mass retry (10% failed)."),
                      QStringLiteral("N"), QStringLiteral("50000")});
    opcoes.process(app);
    try {
        if (opcoes.isSet(QStringLiteral("child")))
            return filho(opcoes.value(QStringLiteral("child")));
        const int vezes = opcoes.value(QStringLiteral("starts")).toInt();
        const Resumo inicio = medirInicio(QCoreApplication::applicationFilePath(), std::max(1, vezes));
        std::printf("Process start to window shown (embedded database, %s platform), %d runs, ms:\n"
                    "  median %.1f  p90 %.1f  max %.1f   target under 500: %s\n\n",
                    qPrintable(QGuiApplication::platformName()), std::max(1, vezes), inicio.mediana, inicio.p90,
                    inicio.maximo, inicio.p90 < 500 ? "met" : "not met");
        std::fflush(stdout);
        const qint64 linhas = opcoes.value(QStringLiteral("rows")).toLongLong();
        for (const auto& [aba, nome] : {std::pair{0, "Próximo envio"}, std::pair{2, "Erros"}}) {
            const Quadros q = medirQuadros(linhas, opcoes.value(QStringLiteral("seconds")).toInt(),
                                           opcoes.value(QStringLiteral("tick-ms")).toInt(), aba);
            std::printf("Window on the \"%s\" tab over a queue of %lld rows (%lld failed rows in the error list), "
                        "queue timer every %s ms:\n"
                        "  start-up sequence with the error list: %.0f ms (once, before the window goes to the tray)\n"
                        "  %d frames; lateness of a 10 ms frame, ms: median %.1f  p90 %.1f  p99 %.1f  max %.1f\n"
                        "  sends meanwhile (one in four refused): %lld   target (every frame under 50 ms): %s\n\n",
                        nome, linhas, q.erros, qPrintable(opcoes.value(QStringLiteral("tick-ms"))), q.aberturaMs,
                        q.quadros, q.atraso.mediana, q.atraso.p90, q.atraso.p99, q.atraso.maximo, q.enviadas,
                        q.atraso.maximo + 10 < 50 ? "met" : "not met");
            std::fflush(stdout);
        }
        const Reenvio r = medirReenvio(opcoes.value(QStringLiteral("retry-rows")).toLongLong());
        std::printf("\"Tentar reenvio\" on %lld selected failed rows (service running): %.0f ms until all were back "
                    "(%lld left the error list)\n"
                    "  lateness of a 10 ms frame meanwhile, ms: median %.1f  p90 %.1f  max %.1f   target (every frame "
                    "under 100 ms): %s\n",
                    r.linhas, r.ms, r.devolvidas, r.atraso.mediana, r.atraso.p90, r.atraso.maximo,
                    r.atraso.maximo + 10 < 100 ? "met" : "not met");
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
