// Time of the queue's summary (the `status` command) on the embedded database as the queue grows. For each size
// it makes a complete embedded installation, fills the queue with about 1% due rows (the rest sent or failed)
// and the error log with rows over the last day, then times, as the command does it, opening a new connection
// and reading the whole summary (counts by state, last sent row, sessions, failures of the last hour, the
// dispatcher's lock).
//
//     bench_estado_fila [--sizes 10000,100000,1000000] [--runs 20]

#include "FilaGrande.h"
#include "comum/Erro.h"
#include "db/DataHora.h"
#include "queue/EstadoFila.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace talvora;

namespace {

constexpr int kSessoes = 20;
constexpr qint64 kLinhasLog = 50000; // one a few seconds over the last two days, 1 200 of them in the last hour

class RelogioFixo : public Relogio {
public:
    QDateTime agora() const override { return QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)); }
};

void preencherLog(Conexao& conexao, const QDateTime& agora) {
    conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (ID_Sessao, Data_Hora, Mensagem, Erro) "
                       "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < :linhas) "
                       "Select i % 20 + 1, strftime('%Y-%m-%d %H:%M:%f', :agora, '-' || (i * 3) || ' seconds'), "
                       "'Mensagem ' || i, 'Falha no envio: HTTP ' || (500 + i % 5) From n"),
        {{QStringLiteral("linhas"), kLinhasLog}, {QStringLiteral("agora"), textoDataHora(agora)}});
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

struct Medida {
    qint64 linhas = 0;
    double mediana = 0, maximo = 0, primeira = 0;
    ResumoFila resumo;
};

Medida medir(qint64 linhas, int vezes) {
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta.errorString()));
    RelogioFixo relogio;
    const ConfigConexao config = ConfigConexao::embutida(pasta.path());
    {
        Conexao conexao(config, &relogio);
        instalarEmbutido(conexao);
        preencherFila(conexao, linhas, kSessoes, relogio.agora());
        preencherLog(conexao, relogio.agora());
    }
    Medida m;
    m.linhas = linhas;
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        Conexao conexao(config, &relogio);
        conexao.abrir();
        m.resumo = EstadoFila(conexao).ler();
        tempos.push_back(ms(t));
    }
    m.primeira = tempos.front();
    std::sort(tempos.begin(), tempos.end());
    m.mediana = tempos[tempos.size() / 2];
    m.maximo = tempos.back();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Times the queue's summary on the embedded database."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("sizes"), QStringLiteral("Queue sizes in rows, comma-separated."),
                      QStringLiteral("LIST"), QStringLiteral("10000,100000,1000000")});
    opcoes.addOption({QStringLiteral("runs"), QStringLiteral("Summaries timed per size."), QStringLiteral("N"),
                      QStringLiteral("20")});
    opcoes.process(app);
    const std::vector<qint64> tamanhos = lerTamanhos(opcoes.value(QStringLiteral("sizes")));
    if (tamanhos.empty())
        return 2;
    bool vezesOk = false;
    const int vezes = opcoes.value(QStringLiteral("runs")).toInt(&vezesOk);
    if (!vezesOk || vezes < 1)
        opcoes.showHelp(2);

    std::printf("Queue summary on the embedded database (new connection + every query), %lld log rows; times in "
                "ms.\nfirst: the first run after filling; counts: due/sent/failed/total as read.\n\n",
                kLinhasLog);
    std::printf("%9s | %8s %8s %8s | %s\n", "rows", "first", "median", "max",
                "counts (due/sent/failed/total), "
                "log last hour");
    bool dentro = true, conferido = true;
    try {
        for (const qint64 linhas : tamanhos) {
            const Medida m = medir(linhas, vezes);
            const ResumoFila::Contagens& c = m.resumo.linhas;
            // The fill's own proportions: i % 100 == 0 due, 1..89 sent, 90..99 failed.
            const bool ok = c.total == linhas && c.devidas == linhas / 100 &&
                            c.falhas + c.enviadas + c.devidas == linhas && m.resumo.falhasUltimaHora == 1200 &&
                            m.resumo.ultimoEnvio.has_value();
            conferido = conferido && ok;
            dentro = dentro && m.maximo < 100;
            std::printf("%9lld | %8.2f %8.2f %8.2f | %lld/%lld/%lld/%lld, %lld%s\n", m.linhas, m.primeira, m.mediana,
                        m.maximo, c.devidas, c.enviadas, c.falhas, c.total, m.resumo.falhasUltimaHora,
                        ok ? "" : "  MISMATCH");
            std::fflush(stdout);
        }
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    std::printf("\ntarget (every summary under 100 ms): %s\n", dentro ? "met" : "not met");
    return conferido ? 0 : 1;
}
