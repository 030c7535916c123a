// The command interpreter on the embedded database: a validation tick (one waiting received row matched and
// scheduled or disregarded) as the queue grows, 1% of its rows being received rows that wait; and the
// identification of a sender by phone among ERP clients whose WhatsApp numbers are typed in every usual way.
// Every timed validation tick has a row to handle (at most as many ticks as rows wait), so the sizes compare the
// same work; each tick's commits and synced writes are counted beside its time (the service's checkpoint, which
// runs after its queue ticks, is left out of both).
//
//     bench_interpretador [--sizes 10000,1000000] [--clients 100000] [--runs 200] [--sync completa|normal]
//                         [--statements]

#include "ContagemDisco.h"
#include "FilaGrande.h"
#include "TempoComandos.h"
#include "comum/Erro.h"
#include "db/CheckpointEmbutido.h"
#include "db/DataHora.h"
#include "erp/BuscasErp.h"
#include "erp/TGerais.h"
#include "interpreter/ValidaInterpretar.h"
#include "queue/ArmazemFila.h"
#include "schema/Instalacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace talvora;

namespace {

// A fixed instant, so fill timestamps and any time the interpreter schedules are the same on every
// run.
class RelogioFixo : public Relogio {
public:
    QDateTime agora() const override { return QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)); }
};

// Shows each warning on stderr and answers every question with false, so nothing waits for a
// person.
class AvisosMudos : public Avisos {
public:
    void mostrar(const QString& texto, Icone, const QString&) override {
        std::fprintf(stderr, "%s\n", qPrintable(texto));
    }
    bool perguntar(const QString&, const QString&, Padrao) override { return false; }
};

struct Tempos {
    double mediana = 0, maximo = 0;
};

// Takes the times by value and sorts them; the median is the upper middle for an even count (200
// times, index 100) and the maximum is the last; it needs at least one time.
Tempos resumir(std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    return {tempos[tempos.size() / 2], tempos.back()};
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Received rows as the receiving gateway writes them: every other one is a configured command.
void preencherRecebidas(Conexao& conexao, qint64 linhas, const QDateTime& agora) {
    conexao.executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Solicitacao, Fone_Contato, "
                       "Mensagem, Prioridade, Interpretar, Data_Agendado) "
                       "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < :linhas) "
                       "Select i % 20 + 1, strftime('%Y-%m-%d %H:%M:%f', :agora, '-' || i || ' seconds'), "
                       "'5582' || (980000000 + i) || '@c.us', Case When i % 2 = 0 Then 'foto#' || i Else 'oi' End, "
                       "1, 1, NULL From n"),
        {{QStringLiteral("linhas"), linhas}, {QStringLiteral("agora"), textoDataHora(agora)}});
    // One action of type 'S' and twenty command rows, all "FOTO", pointing at it as Ordem 1.
    conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao (Ordem, Tipo) Values (1, 'S')"));
    conexao.executar(QStringLiteral(
        "Insert Into QN_Principal.QN_Whatsapp_Acao_Comando (ID, Comando, Ordem_Whatsapp_Acao) "
        "With Recursive s(n) As (Select 1 Union All Select n + 1 From s Where n < 20) Select n, 'FOTO', 1 From s"));
}

Tempos medirValidacao(qint64 linhas, int vezes, Sincronizacao sincronizacao, qint64& agendadas, ContagemDisco& disco,
                      bool comandos) {
    QTemporaryDir pasta;
    RelogioFixo relogio;
    ConfigConexao config = ConfigConexao::embutida(pasta.path());
    config.sincronizacao = sincronizacao;
    Conexao conexao(config, &relogio);
    instalarEmbutido(conexao);
    // The queue has linhas rows in all, 1% received: 10000 rows give 9900 ordinary and 100 waiting
    // rows.
    preencherFila(conexao, linhas - linhas / 100, 20, relogio.agora());
    preencherRecebidas(conexao, linhas / 100, relogio.agora());
    RegistroAtividade registro;
    AvisosMudos avisos;
    TGerais gerais(conexao, avisos);
    ArmazemFila armazem(conexao, registro, gerais);
    QTimer timer;
    ValidaInterpretar valida(conexao, armazem, registro, timer, FiltroSessao());
    std::optional<TempoComandos> tempoComandos;
    if (comandos)
        tempoComandos.emplace(conexao);
    std::vector<double> tempos;
    // Capped at the waiting rows so each tick has a row to handle: --runs 200 on 10000 rows gives
    // 100 ticks.
    vezes = int(std::min<qint64>(vezes, linhas / 100));
    // The service's connection checkpoints after its queue ticks, which come between validation ticks.
    CheckpointEmbutido checkpoint(conexao, registro);
    // Taken over before the loop so the checkpoint runs only where the loop calls aposTick.
    checkpoint.assumir();
    ContagemDisco doCheckpoint;
    const ContagemDisco antes = contagemDisco();
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        valida.TimeValidaInterpretarTimer();
        tempos.push_back(ms(t));
        // The checkpoint's commits and writes are added up apart and taken off the total below, so
        // disco holds the validation ticks' own counts.
        const ContagemDisco antesCheckpoint = contagemDisco();
        checkpoint.aposTick(true);
        doCheckpoint = doCheckpoint + (contagemDisco() - antesCheckpoint);
    }
    disco = contagemDisco() - antes - doCheckpoint;
    // Prints the eight slowest statements, divided over the ticks actually run.
    if (tempoComandos)
        tempoComandos->imprimir(8, vezes);
    // Received rows that got a scheduled time during the ticks; disregarded rows are not counted
    // here.
    QSqlQuery q = conexao.executar(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where "
                                                  "Interpretar = 1 and Data_Agendado Is Not Null"));
    agendadas = q.next() ? q.value(0).toLongLong() : -1;
    return resumir(tempos);
}

// Client i's WhatsApp number 55 82 9 8xxx-xxxx, typed in one of the ways ERP users type it.
QString numeroCliente(qint64 i) {
    // Eight local digits from 80000000 + i; e.g. i = 5 gives "80000005", case 0 gives "(82)
    // 98000-0005" and i = 123 with case 3 gives "5582980000123".
    const QString local = QString::number(80000000 + i);
    switch (i % 5) {
    case 0:
        return QStringLiteral("(82) 9%1-%2").arg(local.left(4), local.mid(4));
    case 1:
        return QStringLiteral("82 %1-%2").arg(local.left(4), local.mid(4)); // without the ninth digit
    case 2:
        return QStringLiteral("+55 82 9%1-%2").arg(local.left(4), local.mid(4));
    case 3:
        return QStringLiteral("55829") + local;
    default:
        return QStringLiteral("9%1-%2").arg(local.left(4), local.mid(4)); // without area code
    }
}

// Clients have Ordem and Codigo equal to i, each with an e-mail contact before its WhatsApp
// contact, so the search must choose the right row.
Tempos medirIdentificacao(qint64 clientes, int vezes, int& acertos) {
    QTemporaryDir pasta;
    RelogioFixo relogio;
    Conexao conexao(ConfigConexao::embutida(pasta.path()), &relogio);
    instalarEmbutido(conexao);
    // One transaction around the per-client inserts, so the fill commits once, not once per
    // client.
    conexao.executar(QStringLiteral("BEGIN"));
    conexao.executar(
        QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) With Recursive n(i) As (Select 1 "
                       "Union All Select i + 1 From n Where i < :c) Select i, i, 'Cliente ' || i From n"),
        {{QStringLiteral("c"), clientes}});
    for (qint64 i = 1; i <= clientes; ++i) {
        conexao.executar(QStringLiteral("Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values "
                                        "(:o, 'email', 'cliente@exemplo.com'), (:o, 'whatsapp', :t)"),
                         {{QStringLiteral("o"), i}, {QStringLiteral("t"), numeroCliente(i)}});
    }
    conexao.executar(QStringLiteral("COMMIT"));
    RegistroAtividade registro;
    BuscasErp buscas(conexao, registro);
    std::vector<double> tempos;
    acertos = 0;
    for (int i = 0; i < vezes; ++i) {
        // bounded gives 0..clientes-1, so the client is 1..clientes; the phone searched is always
        // the full "55829" form, whatever way the stored number was typed.
        const qint64 cliente = 1 + QRandomGenerator::global()->bounded(clientes);
        const QString fone = QStringLiteral("55829") + QString::number(80000000 + cliente);
        QElapsedTimer t;
        t.start();
        // The second argument is the area code used in every generated number.
        const QString achado = buscas.Buscar_Ordem_Cli_For(fone, QStringLiteral("82"));
        tempos.push_back(ms(t));
        // A hit only when the returned Ordem is the chosen client's own.
        acertos += achado == QString::number(cliente) ? 1 : 0;
    }
    return resumir(tempos);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Called first, before any connection is opened, so the disk counts cover every write of the
    // runs.
    contarDisco();
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Times command matching and identification by phone."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("sizes"), QStringLiteral("Queue sizes in rows, comma-separated."),
                      QStringLiteral("LIST"), QStringLiteral("10000,1000000")});
    opcoes.addOption({QStringLiteral("clients"), QStringLiteral("ERP clients for the identification."),
                      QStringLiteral("N"), QStringLiteral("100000")});
    opcoes.addOption({QStringLiteral("runs"), QStringLiteral("Operations timed per measure."), QStringLiteral("N"),
                      QStringLiteral("200")});
    opcoes.addOption({QStringLiteral("sync"),
                      QStringLiteral("[Banco] Sincronizacao: completa (the default) or normal."),
                      QStringLiteral("LEVEL"), QStringLiteral("completa")});
    opcoes.addOption({QStringLiteral("statements"),
                      QStringLiteral("Prints, before each size's line, the statements that took longest.")});
    opcoes.process(app);
    const std::vector<qint64> tamanhos = lerTamanhos(opcoes.value(QStringLiteral("sizes")));
    bool ok1 = false, ok2 = false;
    const qint64 clientes = opcoes.value(QStringLiteral("clients")).toLongLong(&ok1);
    const int vezes = opcoes.value(QStringLiteral("runs")).toInt(&ok2);
    const std::optional<Sincronizacao> sincronizacao = lerSincronizacao(opcoes.value(QStringLiteral("sync")));
    // Ends through showHelp(2) on an empty size list, a non-numeric or non-positive client or run
    // count, or an unknown sync level.
    if (tamanhos.empty() || !ok1 || clientes < 1 || !ok2 || vezes < 1 || !sincronizacao)
        opcoes.showHelp(2);
    try {
        std::printf("Validation tick on the embedded database (1%% of the queue waits for validation, "
                    "Sincronizacao=%s); ms.\n",
                    qPrintable(opcoes.value(QStringLiteral("sync"))));
        std::printf("%9s %9s %5s | %8s %8s | %9s | %s\n", "rows", "waiting", "ticks", "median", "max", "scheduled",
                    "per tick: commits syncs log-pages");
        std::vector<double> medianas;
        for (const qint64 linhas : tamanhos) {
            qint64 agendadas = 0;
            ContagemDisco disco;
            const Tempos t = medirValidacao(linhas, vezes, *sincronizacao, agendadas, disco,
                                            opcoes.isSet(QStringLiteral("statements")));
            medianas.push_back(t.mediana);
            // The same cap as in medirValidacao, so the per-tick figures divide by ticks actually
            // run.
            const double n = double(std::min<qint64>(vezes, linhas / 100));
            std::printf("%9lld %9lld %5.0f | %8.3f %8.3f | %9lld | %7.2f %5.2f %9.2f\n", linhas, linhas / 100, n,
                        t.mediana, t.maximo, agendadas, disco.commits / n, disco.sincronizacoes / n,
                        disco.paginasLog / n);
            std::fflush(stdout);
        }
        // front and back are the first and last sizes as given, so this is largest against
        // smallest only when --sizes is in ascending order.
        const bool validacao = medianas.back() < 5 && medianas.back() < 1.5 * medianas.front();
        std::printf("ratio of the medians, largest to smallest: %.2f\n", medianas.back() / medianas.front());
        std::printf("target (largest median under 5 ms and under 1.5 times the smallest): %s\n\n",
                    validacao ? "met" : "not met");

        int acertos = 0;
        const Tempos t = medirIdentificacao(clientes, vezes, acertos);
        std::printf("Identification by phone among %lld clients: median %.3f ms, max %.3f ms, %d of %d found\n",
                    clientes, t.mediana, t.maximo, acertos, vezes);
        std::printf("target (median under 20 ms, every sender found): %s\n",
                    t.mediana < 20 && acertos == vezes ? "met" : "not met");
        // Exit code 0 only when both targets are met, 1 otherwise or when an Erro escapes.
        return validacao && t.mediana < 20 && acertos == vezes ? 0 : 1;
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
