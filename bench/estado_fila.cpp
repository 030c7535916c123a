// Time of the queue's summary (the `status` command) on the embedded database as the queue grows. For each size
// and each mix of states it makes a complete embedded installation, fills the queue and the error log (rows over
// the last day), then times, as the command does it, opening a new connection and reading the whole summary
// (counts by state, last sent row, sessions, failures of the last hour, the dispatcher's lock). Mixes:
//   sparse: 1% due, the rest sent or failed (a queue that keeps up);
//   due:    every row due (a backlog);
//   mixed:  every state of the summary, one row in ten each (see misturar()).
//
//     bench_estado_fila [--sizes 10000,100000,1000000] [--runs 20] [--mixes sparse,due,mixed]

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

enum class Mistura { Esparsa, Devidas, Variada };

// Reshapes the filled queue. Row i (its Ordem) takes state i % 10 in the mixed fill: 0-1 due, 2 waiting for
// its time, 3 waiting for a retry, 4 sent, 5 failed, 6 received awaiting validation, 7 disregarded, 8 never
// due, 9 negative priority.
void misturar(Conexao& conexao, Mistura mistura, const QDateTime& agora) {
    if (mistura == Mistura::Esparsa)
        return;
    if (mistura == Mistura::Devidas) {
        conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Enviado = Null, Erro = Null, "
                                        "ID_Msg = Null"));
        return;
    }
    conexao.executar(
        QStringLiteral(
            "Update QN_Principal.QN_Whatsapp_Fila Set "
            "Data_Enviado = Case When Ordem % 10 = 4 Then Data_Agendado End, "
            "Erro = Case When Ordem % 10 = 5 Then 'Erro HTTP 400' End, "
            "Data_Agendado = Case Ordem % 10 When 2 Then strftime('%Y-%m-%d %H:%M:%f', :agora, '+1 days') "
            "When 3 Then strftime('%Y-%m-%d %H:%M:%f', :agora, '+5 minutes') When 6 Then Null When 7 Then Null "
            "When 8 Then Null Else Data_Agendado End, "
            "Tentativas_Envio = Case When Ordem % 10 = 3 Then 1 Else 0 End, "
            "Interpretar = Case When Ordem % 10 In (6, 7) Then 1 Else 0 End, "
            "Rotina_Origem = Case Ordem % 10 When 6 Then Null When 7 Then '-1' Else Rotina_Origem End, "
            "Prioridade = Case When Ordem % 10 = 9 Then -1 Else Prioridade End"),
        {{QStringLiteral("agora"), textoDataHora(agora)}});
}

// The counts each mix must give, from the fill's own proportions (rows is a multiple of 100).
ResumoFila::Contagens esperadas(Mistura mistura, qint64 linhas) {
    ResumoFila::Contagens c;
    c.total = linhas;
    if (mistura == Mistura::Devidas) {
        c.devidas = linhas;
    } else if (mistura == Mistura::Esparsa) {
        // i % 100 == 0 due, 1..89 sent, 90..99 failed.
        c.devidas = linhas / 100;
        c.enviadas = linhas / 100 * 89;
        c.falhas = linhas / 100 * 10;
    } else {
        const qint64 d = linhas / 10;
        c.devidas = 2 * d;
        c.agendadas = c.novaTentativa = c.enviadas = c.falhas = d;
        c.recebidasAguardando = c.desconsideradas = c.nuncaDevidas = c.prioridadeNegativa = d;
    }
    return c;
}

bool mesmas(const ResumoFila::Contagens& a, const ResumoFila::Contagens& b) {
    return a.devidas == b.devidas && a.agendadas == b.agendadas && a.novaTentativa == b.novaTentativa &&
           a.enviadas == b.enviadas && a.falhas == b.falhas && a.recebidasAguardando == b.recebidasAguardando &&
           a.desconsideradas == b.desconsideradas && a.nuncaDevidas == b.nuncaDevidas &&
           a.prioridadeNegativa == b.prioridadeNegativa && a.total == b.total;
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

struct Medida {
    qint64 linhas = 0;
    double mediana = 0, maximo = 0, primeira = 0;
    ResumoFila resumo;
};

Medida medir(qint64 linhas, Mistura mistura, int vezes) {
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Erro(QStringLiteral("Cannot create a temporary folder: %1").arg(pasta.errorString()));
    RelogioFixo relogio;
    const ConfigConexao config = ConfigConexao::embutida(pasta.path());
    {
        Conexao conexao(config, &relogio);
        instalarEmbutido(conexao);
        preencherFila(conexao, linhas, kSessoes, relogio.agora());
        misturar(conexao, mistura, relogio.agora());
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
    opcoes.addOption({QStringLiteral("mixes"), QStringLiteral("Mixes of states: sparse, due, mixed."),
                      QStringLiteral("LIST"), QStringLiteral("sparse,due,mixed")});
    opcoes.process(app);
    const std::vector<qint64> tamanhos = lerTamanhos(opcoes.value(QStringLiteral("sizes")));
    if (tamanhos.empty())
        return 2;
    std::vector<std::pair<QString, Mistura>> misturas;
    for (const QString& nome : opcoes.value(QStringLiteral("mixes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = nome.trimmed();
        if (n == QLatin1String("sparse"))
            misturas.push_back({n, Mistura::Esparsa});
        else if (n == QLatin1String("due"))
            misturas.push_back({n, Mistura::Devidas});
        else if (n == QLatin1String("mixed"))
            misturas.push_back({n, Mistura::Variada});
        else
            opcoes.showHelp(2);
    }
    bool vezesOk = false;
    const int vezes = opcoes.value(QStringLiteral("runs")).toInt(&vezesOk);
    if (!vezesOk || vezes < 1)
        opcoes.showHelp(2);

    std::printf("Queue summary on the embedded database (new connection + every query), %lld log rows; times in "
                "ms.\nfirst: the first run after filling; counts as read: due/waiting/retry/sent/failed/received/"
                "disregarded/never due/negative priority/total.\n\n",
                kLinhasLog);
    std::printf("%6s %9s | %8s %8s %8s | %s\n", "mix", "rows", "first", "median", "max", "counts, log last hour");
    bool dentro = true, conferido = true;
    try {
        for (const auto& [nome, mistura] : misturas)
            for (const qint64 linhas : tamanhos) {
                const Medida m = medir(linhas, mistura, vezes);
                const ResumoFila::Contagens& c = m.resumo.linhas;
                const bool ok = mesmas(c, esperadas(mistura, linhas)) && m.resumo.falhasUltimaHora == 1200 &&
                                m.resumo.ultimoEnvio.has_value() == (mistura != Mistura::Devidas);
                conferido = conferido && ok;
                dentro = dentro && m.maximo < 1000;
                std::printf("%6s %9lld | %8.2f %8.2f %8.2f | %lld/%lld/%lld/%lld/%lld/%lld/%lld/%lld/%lld/%lld, "
                            "%lld%s\n",
                            qPrintable(nome), m.linhas, m.primeira, m.mediana, m.maximo, c.devidas, c.agendadas,
                            c.novaTentativa, c.enviadas, c.falhas, c.recebidasAguardando, c.desconsideradas,
                            c.nuncaDevidas, c.prioridadeNegativa, c.total, m.resumo.falhasUltimaHora,
                            ok ? "" : "  MISMATCH");
                std::fflush(stdout);
            }
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    std::printf("\ntarget (every summary under 1 s, whatever the states): %s\n", dentro ? "met" : "not met");
    return conferido ? 0 : 1;
}
