/*
 * Drives the queue dispatcher inside a ServicoTeste. Rows are inserted into QN_Whatsapp_Fila,
 * `tick` runs one pass of the queue timer against a fake gateway, and the tests read back the
 * row's columns, the session's Proximo_Envio in QN_Whatsapp_IDS, the log table and the activity
 * lines. The clock is a test clock that the tests move only through `avancar`, so the pauses
 * between sends are checked in exact seconds. The cases cover selection order, per-session pacing
 * with and without independent sessions, how each routine code and gateway reply ends a row,
 * received commands handed to a ProcessadorComandos, and the service's window, connectivity probe
 * and reconnection.
 */
#include "app/ServicoTeste.h"

#include "db/DataHora.h"
#include "support/RastreioSql.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServicoTeste;

namespace {

// A gateway reply that accepts a message: HTTP 201 with key.id, which the dispatcher stores in
// ID_Msg, as the first test checks.
RespostaFalsa evolucaoAceita(const QByteArray& id) {
    return {201, R"({"key":{"remoteJid":"558299990000@s.whatsapp.net","fromMe":true,"id":")" + id +
                     R"("},"status":"PENDING"})"};
}

// Parses a recorded request body as JSON; a body that is not JSON makes the parse throw, and the
// test fails.
nlohmann::json corpo(const teste::RequisicaoRecebida& r) { return nlohmann::json::parse(r.corpo.toStdString()); }

TEST(DespachanteFila, DeliversATextRowMarksItSentKeepsTheIdAndPacesTheSession) {
    ServicoTeste t;
    t.gateway.enfileirar(evolucaoAceita("3EB0AA"));
    const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("Olá 😀"));
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 1);
    const auto req = t.gateway.ultima();
    EXPECT_EQ(req.alvo, "/message/sendText/loja");
    EXPECT_EQ(req.cabecalho("apikey"), "chave-evo");
    EXPECT_EQ(corpo(req)["text"], "Olá 😀");
    // Data_Enviado equals the clock's time exactly, because the test clock does not move during
    // the tick.
    EXPECT_EQ(lerDataHora(t.coluna(ordem, QStringLiteral("Data_Enviado"))), t.inst.relogio.agora());
    EXPECT_EQ(t.coluna(ordem, QStringLiteral("ID_Msg")).toString(), QStringLiteral("3EB0AA"));
    // After each send, session 1's Proximo_Envio is moved ahead. The test accepts a pause from 15
    // to 29 s, so the 30 s step below always lets the session send again.
    const QDateTime proximo = lerDataHora(
        t.inst.valor(QStringLiteral("Select Proximo_Envio From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = '1'")));
    const qint64 pausa = t.inst.relogio.agora().secsTo(proximo);
    EXPECT_GE(pausa, 15);
    EXPECT_LE(pausa, 29);
    EXPECT_TRUE(t.servico->TimeFila1.isActive());

    // The session is paced: the next row waits for its time.
    const QString segunda = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("2"));
    t.tick();
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
    // The second row stays unsent while the session is paced; it is not marked failed.
    EXPECT_TRUE(t.coluna(segunda, QStringLiteral("Data_Enviado")).isNull());
    t.inst.relogio.avancar(30000);
    t.gateway.enfileirar(evolucaoAceita("3EB0BB"));
    t.tick();
    EXPECT_FALSE(t.coluna(segunda, QStringLiteral("Data_Enviado")).isNull());
}

TEST(DespachanteFila, SelectionOrderAndWhatIsNotDue) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
    // Not due: scheduled exactly now, negative priority, already failed, already sent.
    t.inst.conexao.executar(QStringLiteral(
        "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, Fone_Contato, Mensagem, Rotina_Origem, "
        "Prioridade, Erro, Data_Enviado) Values "
        "('1', GetDate(), '5582999990001', 'agora', 'Msg1', 1, NULL, NULL), "
        "('1', '2026-12-14 11:00:00.000', '5582999990002', 'negativa', 'Msg1', -1, NULL, NULL), "
        "('1', '2026-12-14 11:00:00.000', '5582999990003', 'falhou', 'Msg1', 1, 'Erro 0', NULL), "
        "('1', '2026-12-14 11:00:00.000', '5582999990004', 'enviada', 'Msg1', 1, '', '2026-12-14 11:01:00.000')"));
    t.tick();
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
    EXPECT_TRUE(t.servico->TimeFila1.isActive()) << "an empty queue leaves the timer on";

    // Priority first, then due time; an empty Data_Enviado or Erro counts as not sent / not failed.
    const QString tarde = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990005"), QStringLiteral("p1"), QStringLiteral("1"), 1);
    const QString urgente = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990006"), QStringLiteral("p0"), QStringLiteral("2"), 0);
    // Empty strings instead of NULL in both columns; the row must still be picked as unsent and
    // not failed.
    t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Enviado = '', Erro = '' Where Ordem = ") + urgente);
    // The operator's view of the due rows, loaded while someone shows it, in the dispatcher's order.
    QList<LinhaFila> vista;
    // filaGeralCarregada hands over the tick's due rows in the order the dispatcher selected them.
    QObject::connect(&t.servico->despachante(), &DespachanteFila::filaGeralCarregada,
                     [&](const QList<LinhaFila>& linhas) { vista = linhas; });
    t.tick();
    ASSERT_EQ(vista.size(), 2);
    EXPECT_EQ(vista[0].Ordem, urgente);
    EXPECT_EQ(vista[1].Ordem, tarde);
    ASSERT_EQ(t.gateway.recebidas().size(), 1);
    EXPECT_EQ(corpo(t.gateway.ultima())["text"], "p0");
    // Only p0 went out in the first tick; the next tick sends p1.
    t.tick();
    EXPECT_EQ(corpo(t.gateway.ultima())["text"], "p1");
    EXPECT_FALSE(t.coluna(tarde, QStringLiteral("Data_Enviado")).isNull());
}

TEST(DespachanteFila, APacedSessionHoldsBackTheRowsBehindIt) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
    // Session 2 may send only 10 s from now. Its row, queued first, is the first due row and holds
    // back session 1's row.
    t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao, Proximo_Envio) Values ('2', '2026-12-14 12:00:10.000')"));
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001"), QStringLiteral("sessao 2"), QStringLiteral("2"));
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990002"), QStringLiteral("sessao 1"), QStringLiteral("1"));
    t.tick();
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
    // 11 s passes session 2's time. The first tick then sends "sessao 2" and the second sends the
    // row behind it, one row per tick.
    t.inst.relogio.avancar(11000);
    t.tick();
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 2);
    EXPECT_EQ(corpo(t.gateway.recebidas()[0])["text"], "sessao 2");
}

// SessoesIndependentes: off, the most urgent due row waits for its session and holds back every other row;
// on, the most urgent row of every session that may send goes out, and each session keeps its own pace.
// Session 2 may send 10 s from now; its row is the most urgent. Session 1 may send at once.
TEST(DespachanteFila, IndependentSessionsDoNotWaitForAPacedOneAndKeepTheirOwnPace) {
    struct Passo {
        qint64 avancoMs;
        QStringList enviados; // the texts this tick sent
    };
    // Trace of the independent case: tick 1 sends "s1 a" and the sessionless "nula", while session
    // 2 is paced. At +11 s "s2 a" goes out. At +16 s session 1's 15 s pause from time 0 is over,
    // so "s1 b" goes. At +27 s session 2's pause from +11 s is over, so "s2 b" goes. When off,
    // every row waits behind the paced session 2, and "nula", at priority 2, comes last.
    const struct Caso {
        bool independentes;
        QList<Passo> passos;
    } casos[] = {
        {false, {{0, {}}, {0, {}}, {11000, {"s2 a"}}, {0, {"s1 a"}}, {0, {}}, {30000, {"s1 b"}}, {30000, {"s2 b"}}}},
        {true,
         {{0, {"s1 a", "nula"}}, {0, {}}, {0, {}}, {11000, {"s2 a"}}, {0, {}}, {5000, {"s1 b"}}, {11000, {"s2 b"}}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.independentes ? "independent sessions" : "the described order");
        ServicoTeste t(QStringLiteral("2"),
                       [&](Configuracao& config) { config.sessoesIndependentes = c.independentes; });
        t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
        // Pauses of exactly 15 s, so each session's own pace shows.
        t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao, Proximo_Envio, "
                                               "Segundos_Randomico) Values ('2', '2026-12-14 12:00:10.000', 1), "
                                               "('1', Null, 1)"));
        t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001"), QStringLiteral("s2 a"),
                     QStringLiteral("2"), 0);
        t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990002"), QStringLiteral("s1 a"),
                     QStringLiteral("1"));
        t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990003"), QStringLiteral("s1 b"),
                     QStringLiteral("1"));
        t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990004"), QStringLiteral("s2 b"),
                     QStringLiteral("2"));
        // A row of no session is paced as the session "", which has no row yet; sent at once when independent.
        const QString nula = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990005"),
                                          QStringLiteral("nula"), QStringLiteral("1"), 2);
        // Cleared after queuing, so the row has no session at all.
        t.inst.conexao.executar(
            QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set ID_Sessao = NULL Where Ordem = ") + nula);
        int vistos = 0;
        for (const Passo& p : c.passos) {
            t.inst.relogio.avancar(p.avancoMs);
            t.tick();
            QStringList enviados;
            // `vistos` carries over between steps, so each step compares only the texts sent in
            // its own tick.
            for (; vistos < t.gateway.recebidas().size(); ++vistos)
                enviados << QString::fromStdString(corpo(t.gateway.recebidas()[vistos])["text"].get<std::string>());
            EXPECT_EQ(enviados, p.enviados) << "at " << t.inst.relogio.agora().toString().toStdString();
        }
    }
}

// The selection of independent sessions runs on every tick over the whole backlog: on the embedded database it
// reads the queue through its index of open rows in the order it wants, never the whole table.
TEST(DespachanteFila, TheSelectionOfIndependentSessionsReadsTheQueueThroughItsIndex) {
    ServicoTeste t(QStringLiteral("2"), [](Configuracao& config) { config.sessoesIndependentes = true; });
    t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001"), QStringLiteral("a"));
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990002"), QStringLiteral("b"), QStringLiteral("2"));
    QStringList selecoes;
    {
        teste::RastreioSql rastreio(t.inst.conexao);
        t.tick();
        // The commands that select due rows by session are the ones that contain this IfNull on
        // ID_Sessao.
        selecoes = rastreio.comandos.filter(QStringLiteral("IfNull(QN_Whatsapp_Fila.ID_Sessao"));
    }
    // The first selection of the tick, and those that leave out the sessions already served.
    ASSERT_FALSE(selecoes.filter(QStringLiteral("Not In")).isEmpty()) << selecoes.join(QLatin1Char('\n')).toStdString();
    for (const QString& selecao : selecoes) {
        // The regexes match the embedded database's query-plan wording. A step that reads through
        // an IX_QN_Whatsapp_Fila_ index must exist, and a bare scan of the whole table must not.
        // TEMP B-TREE would mean the rows were sorted apart from the index.
        const QStringList passos = teste::planoConsulta(t.inst.conexao, selecao);
        const QString texto = passos.join(QLatin1Char('\n'));
        const QRegularExpression peloIndice(QStringLiteral(
            "^(SCAN|SEARCH) (TABLE )?(QN_Principal\\.)?QN_Whatsapp_Fila USING INDEX IX_QN_Whatsapp_Fila_"));
        const QRegularExpression tabelaInteira(QStringLiteral("^SCAN (TABLE )?(QN_Principal\\.)?QN_Whatsapp_Fila$"));
        EXPECT_FALSE(passos.filter(peloIndice).isEmpty()) << texto.toStdString();
        EXPECT_TRUE(passos.filter(tabelaInteira).isEmpty()) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String("TEMP B-TREE"))) << "sorted apart: " << texto.toStdString();
    }
    // Two sessions, each with a row and free to send: both rows go out in the one tick.
    EXPECT_EQ(t.gateway.recebidas().size(), 2);
}

// Independent sessions at the default interval: one tick sends, in the queue's order, one row of every session
// whose pace allows it. A session whose row failed or waits for a retry sends nothing more in that tick; a
// paced session waits. Off, or with the service restricted to one session, a tick handles one row.
TEST(DespachanteFila, OneTickSendsOneRowOfEverySessionThatMaySend) {
    const struct Caso {
        const char* nome;
        bool independentes;
        QString filtro;
        QStringList primeiroTick, segundoTick; // texts the gateway received
    } casos[] = {
        {"off", false, {}, {"s1 a"}, {}},
        {"independent", true, {}, {"s1 a", "s2 a", "s5 a"}, {"s2 b", "s3 b"}},
        {"independent, FiltrarID 2", true, QStringLiteral("2"), {"s2 a"}, {"s2 b"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ServicoTeste t(QStringLiteral("2"), [&](Configuracao& config) {
            config.sessoesIndependentes = c.independentes;
            config.filtrarId = c.filtro;
        });
        // The 503 reply still counts as a received request, so "s2 a" shows among the first tick's
        // texts.
        t.gateway.responder([](const teste::RequisicaoRecebida& r) {
            // A passing fault for one row: it waits for its retry.
            return corpo(r)["text"] == "s2 a" ? RespostaFalsa{503, "Service Unavailable"} : evolucaoAceita("X");
        });
        t.inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao, Proximo_Envio) "
                                               "Values ('4', '2026-12-14 13:00:00.000')"));
        const struct {
            const char *sessao, *fone, *texto;
        } linhas[] = {{"1", "5582999990001", "s1 a"}, {"1", "5582999990001", "s1 b"}, {"2", "5582999990002", "s2 a"},
                      {"3", "abc", "s3 a"},           {"2", "5582999990002", "s2 b"}, {"4", "5582999990004", "s4 a"},
                      {"3", "5582999990003", "s3 b"}, {"5", "5582999990005", "s5 a"}};
        // Maps each text to its Ordem so that the activity lines and columns can be checked per
        // row.
        QHash<QString, QString> ordens;
        for (const auto& l : linhas) {
            const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QLatin1String(l.fone), QLatin1String(l.texto),
                                               QLatin1String(l.sessao));
            // In the order of the table.
            t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = "
                                                   "strftime('%Y-%m-%d %H:%M:%f', Data_Agendado, '+%1 seconds') "
                                                   "Where Ordem = %1")
                                        .arg(ordem));
            ordens.insert(QLatin1String(l.texto), ordem);
        }
        int vistos = 0;
        const auto enviadosNoTick = [&] {
            t.tick();
            QStringList enviados;
            for (; vistos < t.gateway.recebidas().size(); ++vistos)
                enviados << QString::fromStdString(corpo(t.gateway.recebidas()[vistos])["text"].get<std::string>());
            return enviados;
        };
        EXPECT_EQ(enviadosNoTick(), c.primeiroTick);
        // 10 s is shorter than the 15 s minimum pause the first test checks, so session 1's "s1 b"
        // still waits. Session 2 had no accepted send, and session 3's "s3 a" had already failed,
        // so "s2 b" and "s3 b" go out.
        t.inst.relogio.avancar(10000);
        EXPECT_EQ(enviadosNoTick(), c.segundoTick);
        // The log checks below hold for the independent, unfiltered run only.
        if (!c.independentes || !c.filtro.isEmpty())
            continue;
        // Each outcome left its one line; nothing was said of the rows that waited.
        for (const char* texto : {"s1 a", "s5 a", "s2 b", "s3 b"})
            EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Enviado: registro %1,").arg(ordens[texto])).size(), 1)
                << texto;
        EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Nova tentativa do registro %1 ").arg(ordens["s2 a"])).size(),
                  1);
        // The phone "abc" fails "s3 a" before any request, which is why session 3 sent nothing
        // more in the first tick.
        EXPECT_EQ(t.coluna(ordens["s3 a"], QStringLiteral("Erro")).toString(), QStringLiteral("Erro número inválido: abc"));
        EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Falha no envio: registro %1,").arg(ordens["s3 a"])).size(), 1);
        // Rows held back by pacing stay unsent and leave no activity line.
        for (const char* texto : {"s1 b", "s4 a"}) {
            EXPECT_TRUE(t.coluna(ordens[texto], QStringLiteral("Data_Enviado")).isNull()) << texto;
            EXPECT_TRUE(t.atividade.linhas.filter(QStringLiteral("registro %1,").arg(ordens[texto])).isEmpty()) << texto;
        }
    }
}

TEST(DespachanteFila, RowsEndSentOrFailedByCodeAndGateway) {
    // Each case is a fresh service with one gateway reply queued and one row with the given
    // routine code. With gateway "1" an HTTP 200 counts as delivered and a 500 does not; with
    // gateway "0" nothing can be sent.
    struct Caso {
        const char* nome;
        const char* gateway;
        const char* rotina;
        RespostaFalsa resposta;
        bool enviada;
        const char* erroInicio;  // expected start of Erro when failed
    } casos[] = {
        {"scheduler 1 row goes as text", "2", "M7Mov1", evolucaoAceita("A1"), true, ""},
        {"scheduler 2 row goes as text", "2", "M7Mov2", evolucaoAceita("A2"), true, ""},
        {"answer without id", "2", "Msg1", {201, R"({"key":{"remoteJid":"x"}})"}, false, "Erro "},
        {"server error", "2", "Msg1", {500, R"({"status":500,"error":"Internal Server Error","response":{"message":"Erro interno"}})"}, false, "Erro HTTP 500: Erro interno"},
        {"not json", "2", "Msg1", {201, "<html>"}, false, "Erro "},
        {"no gateway", "0", "Msg1", {}, false, "Erro nenhum gateway configurado"},
        {"report code has no delivery", "2", "QN_1", {}, false, "Erro sem entrega para o código \"QN_1\""},
        {"location of nothing", "2", "Loc1", {}, false, "Erro localização não encontrada para \"\""},
        {"ticket system 200", "1", "Msg1", {200, "{}"}, true, ""},
        {"ticket system 500 is no delivery", "1", "Msg1", {500, "falhou"}, false, "Erro HTTP 500"},
    };
    for (const auto& c : casos) {
        ServicoTeste t(QString::fromLatin1(c.gateway));
        t.gateway.enfileirar(c.resposta);
        const QString ordem = t.enfileirar(QString::fromLatin1(c.rotina), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
        t.tick();
        EXPECT_EQ(!t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull(), c.enviada) << c.nome;
        const QString erro = t.coluna(ordem, QStringLiteral("Erro")).toString();
        if (c.enviada) {
            EXPECT_TRUE(erro.isEmpty()) << c.nome;
        } else {
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8(c.erroInicio))) << c.nome << ": " << erro.toStdString();
            // Each failure also writes at least one QN_Whatsapp_Log row.
            EXPECT_GE(t.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Log")).toInt(), 1) << c.nome;
        }
        // The timer stays on whatever the outcome, so later rows are still handled.
        EXPECT_TRUE(t.servico->TimeFila1.isActive()) << c.nome;
    }
}

TEST(DespachanteFila, AFileRowSendsTheFileInResposta) {
    ServicoTeste t;
    // The file lives inside the installation folder; its path goes into the row, and its bytes are
    // read when the row is sent.
    QFile f(t.inst.pasta() + QStringLiteral("/nota.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 nota");
    f.close();
    t.gateway.enfileirar(evolucaoAceita("F1"));
    const QString ordem = t.enfileirar(QStringLiteral("Arq1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("Sua nota"),
                                       QStringLiteral("1"), 1, f.fileName());
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 1);
    const auto req = t.gateway.ultima();
    // A row with a file goes to sendMedia instead of sendText: the bytes are sent base64-encoded
    // in media and the row's text as the caption.
    EXPECT_EQ(req.alvo, "/message/sendMedia/loja");
    const auto j = corpo(req);
    EXPECT_EQ(j["caption"], "Sua nota");
    EXPECT_EQ(j["media"], QByteArray("%PDF-1.4 nota").toBase64().toStdString());
    EXPECT_FALSE(t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull());
}

TEST(DespachanteFila, RowsThatCannotGoOutDoNotHoldTheQueue) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
    // A row with no phone fails at once with "Erro sem número", and the next row is not held back
    // by it.
    const QString semFone = t.enfileirar(QStringLiteral("Msg1"), QString(), QStringLiteral("sem número"));
    const QString semSessao = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000"), QStringLiteral("sessão nova"), QStringLiteral("7"));
    t.tick();
    EXPECT_TRUE(t.coluna(semFone, QStringLiteral("Erro")).toString().startsWith(QStringLiteral("Erro sem número")));
    t.tick();
    EXPECT_FALSE(t.coluna(semSessao, QStringLiteral("Data_Enviado")).isNull());
    // A session with no QN_Whatsapp_IDS entry still sends, and the send creates exactly one entry
    // for it.
    EXPECT_EQ(t.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = '7'")).toInt(), 1);
}

// Records the phone of each call and returns the preset answer and type, or throws Erro when
// `falhar` is set. It takes the command interpreter's place through definirProcessador.
struct ProcessadorFalso : ProcessadorComandos {
    QString resposta;
    QString tipo;
    bool falhar = false;
    QStringList fones;
    QString Processar_Interpretar_Enviar(const QString&, const QString&, const QString& pFone, const QString&,
                                         QString& pTipo) override {
        fones << pFone;
        if (falhar)
            throw Erro(QStringLiteral("falha ao gravar"));
        pTipo = tipo;
        return resposta;
    }
};

TEST(DespachanteFila, ReceivedCommandsAreAnsweredThroughTheInterpreter) {
    ServicoTeste t;
    ProcessadorFalso proc;
    t.servico->despachante().definirProcessador(&proc);
    t.gateway.responder([](const auto&) { return evolucaoAceita("R"); });

    // No answer: the row counts as done without any delivery.
    const QString semResposta = t.enfileirar(QString(), QStringLiteral("5582999990000@c.us"), QStringLiteral("NADA#1"),
                                             QStringLiteral("1"), 1, {}, true);
    t.tick();
    EXPECT_FALSE(t.coluna(semResposta, QStringLiteral("Data_Enviado")).isNull());
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
    // The phone reaches the interpreter without its @c.us suffix. An empty answer marks the row
    // sent with no request.
    EXPECT_EQ(proc.fones, QStringList{QStringLiteral("5582999990000")});

    // A text answer to a received row goes out as text.
    t.inst.relogio.avancar(30000);
    proc.resposta = QStringLiteral("Resp. a solicitação \"PRECO#1\"\n\nR$ 10,00");
    proc.tipo = QStringLiteral("S");
    const QString texto = t.enfileirar(QString(), QStringLiteral("5582999990000@c.us"), QStringLiteral("PRECO#1"),
                                       QStringLiteral("1"), 1, {}, true);
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 1);
    EXPECT_EQ(QString::fromStdString(corpo(t.gateway.ultima())["text"]), proc.resposta);
    EXPECT_FALSE(t.coluna(texto, QStringLiteral("Data_Enviado")).isNull());

    // Priority 0 is delivered by its code, never interpreted.
    t.inst.relogio.avancar(30000);
    const QString prioridadeZero = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("FOTO#1"),
                                                QStringLiteral("1"), 0, {}, true);
    t.tick();
    // Still two calls: the priority 0 row never reached the interpreter and was sent as written.
    EXPECT_EQ(proc.fones.size(), 2);
    EXPECT_EQ(corpo(t.gateway.ultima())["text"], "FOTO#1");
    EXPECT_FALSE(t.coluna(prioridadeZero, QStringLiteral("Data_Enviado")).isNull());
}

TEST(DespachanteFila, ARowWhoseHandlingFailsThreeTicksInARowIsMarkedFailed) {
    ServicoTeste t;
    ProcessadorFalso proc;
    proc.falhar = true;
    t.servico->despachante().definirProcessador(&proc);
    const QString ordem = t.enfileirar(QString(), QStringLiteral("5582999990000@c.us"), QStringLiteral("FOTO#1"),
                                       QStringLiteral("1"), 1, {}, true);
    // The first two failures leave Erro NULL, so the row is tried again on the next tick; the
    // third marks it failed.
    for (int i = 0; i < 2; ++i) {
        t.tick();
        EXPECT_TRUE(t.coluna(ordem, QStringLiteral("Erro")).isNull()) << "tick " << i;
    }
    t.tick();
    EXPECT_EQ(t.coluna(ordem, QStringLiteral("Erro")).toString(), QStringLiteral("Erro falha ao gravar"));
    // Each of the three failures logs the procedure error and writes one activity line.
    EXPECT_EQ(t.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Log Where Erro = "
                                          "'Erro na procedure: ''Chama_Fila''falha ao gravar'")).toInt(), 3);
    EXPECT_EQ(t.atividade.linhas.count(QStringLiteral("Erro ao enviar: falha ao gravar")), 3);
}

TEST(DespachanteFila, NothingMovesOutsideTheWindowOrOfflineAndALostConnectionComesBack) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return evolucaoAceita("X"); });
    const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000"), QStringLiteral("oi"));

    t.servico->janela().definir(QStringLiteral("13:00"), QStringLiteral("18:00"), true);  // the clock is at noon
    t.tick();
    // Outside the window the state says so and nothing is sent.
    EXPECT_EQ(t.servico->janela().estado(), QStringLiteral("Fora de Horário"));

    t.servico->janela().definir(QStringLiteral("08:00"), QStringLiteral("18:00"), true);
    // The probe reports no internet, and TimeInternetTimer runs it. The tick then sends nothing,
    // even inside the window.
    t.servico->definirSondaInternet([] { return false; });
    t.servico->TimeInternetTimer();
    t.tick();
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());

    t.servico->definirSondaInternet([] { return true; });
    t.servico->TimeInternetTimer();
    // The database connection is closed before the tick; the row is still sent, so the tick works
    // over a reopened connection.
    t.inst.conexao.fechar();
    t.tick();
    EXPECT_EQ(t.servico->janela().estado(), QStringLiteral("Dentro do Horário"));
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
    EXPECT_FALSE(t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull());
}

} // namespace
