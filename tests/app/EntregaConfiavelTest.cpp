/*
 * Tests for the queue sender, run against a fake HTTP gateway, a test database and a clock that
 * only moves when told to. Each test builds a `ServicoTeste` harness holding the service, the
 * gateway, the connection, the clock and an activity collector. It then queues rows with
 * `enfileirar`, sometimes changes them with SQL or triggers, and runs one queue pass per `tick()`.
 * Afterwards it reads the row's columns, the gateway's received requests and the activity lines.
 * The cases cover how a fault is classed as passing (rescheduled) or lasting (failed), how
 * uncertain sends are handled, how a sent mark must be written, which rows are rejected, how dates
 * are read, the checks made at start, the real timers, and how the activity log folds repeated
 * lines.
 */
#include "app/ServicoTeste.h"

#include "db/DataHora.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServicoTeste;

namespace {

// Builds a 201 reply whose `key.id` is `id`; tests that read `ID_Msg` pass their own id to see it
// stored.
RespostaFalsa aceita(const QByteArray& id = "3EB0") {
    return {201, R"({"key":{"remoteJid":"558299990000@s.whatsapp.net","fromMe":true,"id":")" + id + R"("}})"};
}

// A 500 whose message is "Connection Closed"; the first test expects this one to be treated as
// passing rather than as a lasting failure.
const RespostaFalsa kConexaoFechada{500, R"({"status":500,"error":"Internal Server Error","response":{"message":"Connection Closed"}})"};

// Reads the `text` field of a request's JSON body, giving an empty string when the field is
// absent; the body must be valid JSON or the parse throws.
std::string texto(const teste::RequisicaoRecebida& r) {
    return nlohmann::json::parse(r.corpo.toStdString()).value("text", std::string());
}

// `erro` returns the row's `Erro` column as text, and `enviado` is true once `Data_Enviado` is not
// null.
QString erro(ServicoTeste& t, const QString& ordem) { return t.coluna(ordem, QStringLiteral("Erro")).toString(); }
bool enviado(ServicoTeste& t, const QString& ordem) { return !t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull(); }

// A port on which nobody listens: bound and closed at once.
QString enderecoSemServidor() {
    teste::ServidorFalso s;
    return QString::fromUtf8(s.url());
}

// Every case runs on a fresh harness, so queued replies, rows and activity lines never leak from
// one case to the next.
TEST(EntregaConfiavel, PassingGatewayFaultsMakeTheRowDueAgainLaterLastingOnesFailAtOnce) {
    struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        bool recusar;  // nobody listens at the gateway's address
        bool passageira;
        const char* erro;  // the failure text when not passing
    } casos[] = {
        {"connection refused", {}, true, true, ""},
        {"502", {502, "Bad Gateway"}, false, true, ""},
        {"503", {503, "Service Unavailable"}, false, true, ""},
        {"504", {504, "Gateway Timeout"}, false, true, ""},
        {"WhatsApp reconnecting", kConexaoFechada, false, true, ""},
        {"number without WhatsApp",
         {400, R"({"status":400,"error":"Bad Request","response":{"message":[{"jid":"5582999990000@s.whatsapp.net","exists":false,"number":"5582999990000"}]}})"},
         false, false, "Erro HTTP 400: "},
        {"refused body", {400, R"({"status":400,"error":"Bad Request","response":{"message":[["instance requires property \"text\""]]}})"},
         false, false, "Erro HTTP 400: instance requires property \"text\""},
        {"closed after the whole request", {200, "", "application/json", "", 0, true}, false, false,
         "Erro conexão interrompida: pode ter sido entregue"},
    };
    // For each case the row must stay unsent with `Envio_Iniciado` cleared. A passing fault leaves
    // `Erro` empty, counts 1 attempt, reschedules the row 60 s ahead and writes one retry line. A
    // lasting fault writes the error text and one failure line.
    for (const auto& c : casos) {
        ServicoTeste t;
        if (c.recusar) {
            // The endpoint is changed both in the service state and in the API client, since the
            // client keeps its own URL; the reply queued below is then never read.
            t.servico->estado().Endpoint = enderecoSemServidor();
            t.servico->ApiFonivo1().setEvolutionApiURL(t.servico->estado().Endpoint);
        }
        t.gateway.enfileirar(c.resposta);
        const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
        t.tick();
        EXPECT_FALSE(enviado(t, ordem)) << c.nome;
        EXPECT_TRUE(t.coluna(ordem, QStringLiteral("Envio_Iniciado")).isNull()) << c.nome;
        if (c.passageira) {
            EXPECT_TRUE(erro(t, ordem).isEmpty()) << c.nome << ": " << erro(t, ordem).toStdString();
            EXPECT_EQ(t.coluna(ordem, QStringLiteral("Tentativas_Envio")).toInt(), 1) << c.nome;
            // The first wait is 60 s, so after one failed attempt the row is due exactly 60 s
            // after the unmoved clock.
            EXPECT_EQ(lerDataHora(t.coluna(ordem, QStringLiteral("Data_Agendado"))), t.inst.relogio.agora().addSecs(60))
                << c.nome;
            EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Nova tentativa do registro %1 ").arg(ordem)).size(), 1)
                << c.nome << t.atividade.linhas.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(erro(t, ordem).startsWith(QString::fromUtf8(c.erro))) << c.nome << ": " << erro(t, ordem).toStdString();
            EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Falha no envio: registro %1,").arg(ordem)).size(), 1)
                << c.nome;
        }
    }
}

// A retried row is due again behind the rows already due: its line says how many go before it and the earliest
// time it can be tried (one row per tick; with independent sessions, its own session's rows, one per pause).
TEST(EntregaConfiavel, ARetryLineSaysWhatGoesBeforeTheRowAndWhenItCanBeTriedAtTheEarliest) {
    const struct Caso {
        const char* nome;
        bool independentes;
        bool outras; // rows of sessions 1, 2 and 3 due behind the retried one
        const char* depois;
    } casos[] = {
        {"nothing due", false, false, ""},
        {"one row per tick", false, true, "; à frente dele, 3 registros devidos: não antes de 14/12/2026 12:00:30"},
        {"independent sessions", true, true, "; à frente dele, 1 registro devido: não antes de 14/12/2026 12:00:15"},
    };
    for (const Caso& c : casos) {
        // One configured wait of 2 s allows two attempts in all, hence "tentativa 2 de 2" and "em
        // 2 s" in the expected line.
        ServicoTeste t(QStringLiteral("2"), [&](Configuracao& config) {
            config.sessoesIndependentes = c.independentes;
            config.esperasNovaTentativaSegundos = {2};
        });
        // Only the row whose text is "falha" gets a 503; the other rows are accepted.
        t.gateway.responder([](const teste::RequisicaoRecebida& r) {
            return texto(r) == "falha" ? RespostaFalsa{503, "Service Unavailable"} : aceita();
        });
        const QString falha = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("falha"));
        // The three other rows go to sessions 1, 2 and 3. With one row per tick, all three count
        // as ahead of the retried row. With independent sessions, only session 1's row counts.
        if (c.outras)
            for (const char* sessao : {"1", "2", "3"})
                t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("outra"),
                             QLatin1String(sessao), 1);
        // The retried row first in the order.
        t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = "
                                               "'2026-12-14 11:00:00.000' Where Ordem = ") + falha);
        // One tick tries the retried row first. Worked numbers: 3 rows at one per tick give the 30
        // s in the expected line, which matches the default 10 s queue interval. With independent
        // sessions, 1 row ahead gives 15 s, one session pause.
        t.tick();
        EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Nova tentativa do registro ")),
                  QStringList{QStringLiteral("Nova tentativa do registro %1 (sessão 1, 5582999990000@c.us) em 2 s, "
                                             "tentativa 2 de 2: HTTP 503: Service Unavailable%2")
                                  .arg(falha, QString::fromUtf8(c.depois))})
            << c.nome;
    }
}

TEST(EntregaConfiavel, ATimeOutAfterTheWholeRequestIsUncertainAndFailsSayingSo) {
    // The no-progress limit is cut to 1 s while the queued reply is held back with a delay of
    // 20000. The request was sent in full, so the outcome is uncertain: the row must fail and must
    // not be sent again.
    ServicoTeste t(QStringLiteral("2"), [](Configuracao& c) { c.http.semProgressoSegundos = 1; });
    t.gateway.enfileirar({201, "{}", "application/json", "", 20000});
    const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
    t.tick();
    EXPECT_EQ(erro(t, ordem), QStringLiteral("Erro tempo esgotado: pode ter sido entregue"));
    // Exactly one request shows that the uncertain timeout was not retried.
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
}

TEST(EntregaConfiavel, AfterTheLastAttemptTheRowFailsWithTheLastReasonAndNeverHoldsBackTheRowsBehind) {
    ServicoTeste t;
    QByteArray ultimoTexto;
    t.gateway.responder([](const teste::RequisicaoRecebida& r) {
        return r.corpo.contains("\"falha\"") ? RespostaFalsa{503, "Service Unavailable"} : aceita();
    });
    const QString falha = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("falha"));
    // These are the waits after attempts 1, 2 and 3. Each loop pass advances the clock by the wait
    // plus 1 s, so the row is due again on the next pass.
    const int esperas[] = {60, 300, 900};
    // Each pass: a tick makes one failed attempt, a new row in another session (2, 3, then 4) goes
    // out on the following tick while the failed row waits, then the clock moves on.
    for (int i = 0; i < 3; ++i) {
        t.tick();
        EXPECT_EQ(t.coluna(falha, QStringLiteral("Tentativas_Envio")).toInt(), i + 1);
        // While it waits, another session's row goes out.
        const QString outra = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"),
                                           QStringLiteral("outra %1").arg(i), QStringLiteral("%1").arg(i + 2));
        t.tick();
        EXPECT_TRUE(enviado(t, outra)) << "attempt " << i;
        t.inst.relogio.avancar(qint64(esperas[i]) * 1000 + 1000);
    }
    // This fourth attempt is the last: three waits give four attempts in all, and the row now
    // fails with the 503 as its error.
    t.tick();
    EXPECT_EQ(erro(t, falha), QStringLiteral("Erro HTTP 503: Service Unavailable"));
    int tentativas = 0;
    // Counts the requests whose text was "falha": one per attempt, so 4.
    for (const auto& r : t.gateway.recebidas())
        tentativas += texto(r) == "falha";
    EXPECT_EQ(tentativas, 4);
}

TEST(EntregaConfiavel, ADeliveredRowWhoseMarkFailsIsNeverSentAgainAndHoldsTheQueueUntilTheMarkLands) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return aceita("ID1"); });
    const QString primeira = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("primeira"));
    const QString segunda = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("segunda"), QStringLiteral("2"));
    // The disk is full for the sent mark, and for the error log too.
    t.inst.conexao.executar(QStringLiteral(
        "Create Trigger QN_Principal.cheio Before Update Of Data_Enviado On QN_Whatsapp_Fila "
        "Begin Select Raise(Abort, 'database or disk is full'); End"));
    t.inst.conexao.executar(QStringLiteral("Create Trigger QN_Principal.cheio_log Before Insert On QN_Whatsapp_Log "
                                           "Begin Select Raise(Abort, 'database or disk is full'); End"));
    // 30 ticks spread over 90 s: the row was delivered, so it must not be resent however long its
    // mark keeps failing. The row stays pending in the dispatcher, and its failure is told only
    // once.
    for (int i = 0; i < 30; ++i) {
        t.tick();
        t.inst.relogio.avancar(3000);
    }
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
    EXPECT_EQ(t.servico->despachante().marcacaoPendente(), primeira);
    EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("a marcação de enviado falhou")).size(), 1)
        << t.atividade.linhas.join(QLatin1Char('\n')).toStdString();

    // The session's pace shares the mark's commit: it lands with the mark, not before it nor never.
    const QString pausa = QStringLiteral("Select Proximo_Envio From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = '1'");
    // While the mark is pending, session 1's `Proximo_Envio` stays null, because the pace is
    // written in the same commit as the mark.
    EXPECT_TRUE(t.inst.valor(pausa).isNull());
    // Only the mark's trigger is dropped; the log trigger stays, so the mark below lands even
    // though log inserts still fail.
    t.inst.conexao.executar(QStringLiteral("Drop Trigger QN_Principal.cheio"));
    t.inst.relogio.avancar(61000);
    // This tick writes the pending mark together with the gateway's id "ID1" and the session pace,
    // and tells once that the mark was written.
    t.tick();
    EXPECT_TRUE(enviado(t, primeira));
    EXPECT_FALSE(t.inst.valor(pausa).isNull());
    EXPECT_EQ(t.coluna(primeira, QStringLiteral("ID_Msg")).toString(), QStringLiteral("ID1"));
    EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("Marcação de enviado do registro %1 gravada").arg(primeira)).size(), 1);
    // The second row, held back until now, goes out only on the tick after the mark lands.
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 2);
    EXPECT_EQ(texto(t.gateway.ultima()), "segunda");
    EXPECT_TRUE(enviado(t, segunda));
}

// A sent mark that changes nothing without an error (another program's trigger keeps the row as it was) has not
// landed either: the row is never sent again and holds the queue like a mark the disk refused.
TEST(EntregaConfiavel, ASentMarkThatSilentlyChangesNothingIsNotTakenAsWritten) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return aceita("ID1"); });
    const QString primeira = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("primeira"));
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("segunda"), QStringLiteral("2"));
    // `Raise(Ignore)` skips the update with no error, so `Data_Enviado` stays null even though the
    // statement succeeds.
    t.inst.conexao.executar(QStringLiteral("Create Trigger QN_Principal.ignora Before Update Of Data_Enviado On "
                                           "QN_Whatsapp_Fila Begin Select Raise(Ignore); End"));
    // Five ticks 3 s apart: the row stays pending, and the gateway still has only its first
    // request.
    for (int i = 0; i < 5; ++i) {
        t.tick();
        t.inst.relogio.avancar(3000);
    }
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
    EXPECT_FALSE(enviado(t, primeira));
    EXPECT_EQ(t.servico->despachante().marcacaoPendente(), primeira);
    EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("a marcação não foi gravada")).size(), 1)
        << t.atividade.linhas.join(QLatin1Char('\n')).toStdString();
}

// A fault that recurs on every tick (the disk refuses the send's bookkeeping) is told once, its cause in the text
// and its time in the line's stamp alone, then once more with how often and over which span it recurred.
TEST(EntregaConfiavel, AFaultOfEveryTickIsOneLineAndThenItsRepetitionsWithTheirSpan) {
    ServicoTeste t;
    // A log with a 60000 ms folding window that reads the test clock. It replaces the harness's
    // own log so the repetitions can be collected and flushed on demand.
    RegistroAtividade registro(nullptr, 60000, [&] { return t.inst.relogio.agora().toMSecsSinceEpoch(); });
    teste::ColetorAtividade coletor(registro);
    // The old service is destroyed first; then a new one is built on the same connection, clock
    // and warnings, with this log, and is started by hand.
    t.servico.reset();
    t.servico = std::make_unique<ServicoTalvora>(t.config, t.inst.conexao, registro, t.avisos, t.inst.relogio);
    t.servico->definirSondaInternet([] { return true; });
    t.servico->Abertura();
    t.servico->TimeInternetTimer();
    t.gateway.responder([](const auto&) { return aceita(); });
    const QString primeira = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
    const QString segunda = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("oi"));
    // The trigger aborts only when `Envio_Iniciado` is set to a non-null value, so the step before
    // each send fails and nothing reaches the gateway.
    t.inst.conexao.executar(QStringLiteral(
        "Create Trigger QN_Principal.cheio Before Update Of Envio_Iniciado On QN_Whatsapp_Fila "
        "When New.Envio_Iniciado Is Not Null Begin Select Raise(Abort, 'database or disk is full'); End"));
    // Six ticks 10 s apart, at 0, 10, 20, 30, 40 and 50 s after the start, each reporting the same
    // fault.
    for (int i = 0; i < 6; ++i) {
        t.tick();
        t.inst.relogio.avancar(10000);
    }
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
    // Only the first occurrence becomes a line; the other five are only counted.
    const QStringList falhas = coletor.linhas.filter(QStringLiteral("Erro ao enviar: "));
    ASSERT_EQ(falhas.size(), 1) << coletor.linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("Erro ao enviar: database or disk is full"))) << falhas[0].toStdString();
    // Each row gave up after its third tick: the fault did not hold the queue.
    for (const QString& ordem : {primeira, segunda})
        EXPECT_TRUE(erro(t, ordem).startsWith(QStringLiteral("Erro database or disk is full"))) << erro(t, ordem).toStdString();
    // The clock now reads 60 s after the first line, so the 60 s window has ended and a plain
    // flush tells the count. Worked: 6 occurrences are 1 line plus 5 repetitions, spanning from 10
    // s to 50 s.
    registro.descarregar();
    EXPECT_EQ(coletor.linhas.filter(QStringLiteral("Erro ao enviar: ")).last(),
              falhas[0] + QStringLiteral(" (repetida mais 5 vezes entre 12:00:10 e 12:00:50)"))
        << coletor.linhas.join(QLatin1Char('\n')).toStdString();
}

TEST(EntregaConfiavel, ARowLeftInTheMiddleOfASendEndsFailedAsUncertainAtTheNextStart) {
    ServicoTeste t;
    const QString cortada = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
    const QString enviada = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("já foi"));
    // All rows get `Envio_Iniciado`, but only `enviada` also gets `Data_Enviado`. `cortada`
    // therefore looks like a send cut off between its start and its mark.
    t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Envio_Iniciado = GetDate()"));
    t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Enviado = GetDate() Where Ordem = ") + enviada);

    t.servico.reset();
    // A new service on the same connection stands for the next start of the program.
    t.servico = std::make_unique<ServicoTalvora>(t.config, t.inst.conexao, t.registro, t.avisos, t.inst.relogio);
    QList<ErroFila> erros;
    // Connected before `Abertura`, so the error page sent during startup is caught.
    QObject::connect(t.servico.get(), &ServicoTalvora::errosCarregados,
                     [&](const PaginaErros& e) { erros = e.linhas; });
    t.servico->definirSondaInternet([] { return true; });
    // Startup fails `cortada` as uncertain and clears its `Envio_Iniciado`. It leaves the
    // already-sent row alone and publishes the one error.
    t.servico->Abertura();
    EXPECT_EQ(erro(t, cortada), QStringLiteral("Erro envio interrompido: pode ter sido entregue"));
    EXPECT_TRUE(t.coluna(cortada, QStringLiteral("Envio_Iniciado")).isNull());
    EXPECT_TRUE(erro(t, enviada).isEmpty());
    ASSERT_EQ(erros.size(), 1) << "the operator sees it in the error list";
    EXPECT_EQ(erros[0].Ordem, cortada);
    EXPECT_EQ(
        t.atividade.linhas
            .filter(QStringLiteral("Falha no envio: registro %1, sessão 1, 5582999990000@c.us: Erro envio interrompido")
                        .arg(cortada))
            .size(),
        1);
    // After a normal tick, no request shows that neither row is sent again.
    t.servico->TimeInternetTimer();
    t.tick();
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
}

TEST(EntregaConfiavel, BadRowsFailWithTheirReasonAndSendNothing) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return aceita(); });
    // A directory and an empty file both count as missing or empty files, each with its own error
    // text.
    QDir(t.inst.pasta()).mkdir(QStringLiteral("pasta"));
    QFile vazio(t.inst.pasta() + QStringLiteral("/vazio.pdf"));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.close();
    const struct {
        const char* rotina;
        QString fone;
        QString arquivo;
        QString erro;
    } casos[] = {
        {"Msg1", QStringLiteral("55829ABCD0004"), {}, QStringLiteral("Erro número inválido: 55829ABCD0004")},
        {"Msg1", QStringLiteral("5582999990000@@c.us"), {}, QStringLiteral("Erro número inválido: 5582999990000@@c.us")},
        {"Msg1", QStringLiteral("5582999990000@"), {}, QStringLiteral("Erro número inválido: 5582999990000@")},
        {"Msg1", QStringLiteral("(82) 9999-0000 ramal 2"), {}, QStringLiteral("Erro número inválido: (82) 9999-0000 ramal 2")},
        {"Arq1", QStringLiteral("5582999990000@c.us"), t.inst.pasta() + QStringLiteral("/falta.pdf"),
         QStringLiteral("Erro Arquivo não encontrado: ") + t.inst.pasta() + QStringLiteral("/falta.pdf")},
        {"Arq1", QStringLiteral("5582999990000@c.us"), t.inst.pasta() + QStringLiteral("/pasta"),
         QStringLiteral("Erro Arquivo não encontrado: ") + t.inst.pasta() + QStringLiteral("/pasta")},
        {"Arq1", QStringLiteral("5582999990000@c.us"), {},
         QStringLiteral("Erro Arquivo não encontrado: ")},
        {"Arq1", QStringLiteral("5582999990000@c.us"), vazio.fileName(), QStringLiteral("Erro Arquivo vazio: ") + vazio.fileName()},
    };
    // All rows use session "1" and are ticked one at a time; each must fail with its exact text,
    // and none may reach the gateway.
    for (const auto& c : casos) {
        const QString ordem = t.enfileirar(QString::fromLatin1(c.rotina), c.fone, QStringLiteral("legenda"), QStringLiteral("1"),
                                           1, c.arquivo);
        t.tick();
        EXPECT_EQ(erro(t, ordem), c.erro);
    }
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());

    // Written numbers that are numbers go out, a file row in the same form as a text row.
    QFile nota(t.inst.pasta() + QStringLiteral("/nota.pdf"));
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    // A non-empty file, since an empty one fails as shown above.
    nota.write("%PDF");
    nota.close();
    // A number written with "+", spaces, parentheses and a dash still goes out as digits only.
    t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("+55 (82) 99999-0000"), QStringLiteral("texto"));
    t.tick();
    // The second row is in the same session as the first; the clock moves on 30 s before it is
    // queued.
    t.inst.relogio.avancar(30000);
    t.enfileirar(QStringLiteral("Arq1"), QStringLiteral("+55 (82) 99999-0000@c.us"), QStringLiteral("nota"),
                 QStringLiteral("1"), 1, nota.fileName());
    t.tick();
    ASSERT_EQ(t.gateway.recebidas().size(), 2);
    // Reads the `number` field of a request body; the text row and the file row must both carry
    // the same digits.
    const auto numero = [](const teste::RequisicaoRecebida& r) {
        return nlohmann::json::parse(r.corpo.toStdString())["number"].get<std::string>();
    };
    EXPECT_EQ(numero(t.gateway.recebidas()[0]), "5582999990000");
    EXPECT_EQ(numero(t.gateway.recebidas()[1]), "5582999990000");
}

// Whatever made a row fail, `status` counts it from its log row and the operator reads one line form.
TEST(EntregaConfiavel, EveryWayARowFailsWritesItsLogRowAndTheSameActivityLine) {
    ServicoTeste t;
    // The body text decides the reply: "recusada" gets a 400 with a message, "incerta" gets a 201
    // with an HTML body the sender cannot read, and anything else is accepted.
    t.gateway.responder([](const teste::RequisicaoRecebida& r) {
        return r.corpo.contains("\"recusada\"")  ? RespostaFalsa{400, R"({"response":{"message":"recusada"}})"}
               : r.corpo.contains("\"incerta\"") ? RespostaFalsa{201, "<html></html>", "text/html"}
                                                 : aceita();
    });
    const struct {
        const char* nome;
        const char* rotina;
        QString fone;
        const char* mensagem;
        QString dataAgendado; // empty: due
        QString erro;
    } casos[] = {
        {"invalid number",
         "Msg1",
         QStringLiteral("55829ABCD0004"),
         "a",
         {},
         QStringLiteral("Erro número inválido: 55829ABCD0004")},
        {"no number",
         "Msg1",
         QStringLiteral(" "),
         "b",
         {},
         QStringLiteral("Erro sem número de telefone (Fone_Contato vazio)")},
        {"invalid date", "Msg1", QStringLiteral("5582999990000@c.us"), "c", QStringLiteral("amanhã cedo"),
         QStringLiteral("Erro data inválida em Data_Agendado: amanhã cedo")},
        {"code without delivery",
         "Xyz9",
         QStringLiteral("5582999990000@c.us"),
         "d",
         {},
         QStringLiteral("Erro sem entrega para o código \"Xyz9\"")},
        {"refused",
         "Msg1",
         QStringLiteral("5582999990000@c.us"),
         "recusada",
         {},
         QStringLiteral("Erro HTTP 400: recusada")},
        {"uncertain",
         "Msg1",
         QStringLiteral("5582999990000@c.us"),
         "incerta",
         {},
         QStringLiteral("Erro resposta ilegível do gateway (HTTP 201): pode ter sido entregue")},
    };
    // Lines are cleared before each tick, so the filter sees only this row's line. The clock moves
    // 30 s after each row so rows do not share a moment.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString ordem = t.enfileirar(QString::fromLatin1(c.rotina), c.fone, QString::fromUtf8(c.mensagem));
        // The raw text is written through a bound parameter, so unreadable values reach the row as
        // they stand.
        if (!c.dataAgendado.isEmpty())
            t.inst.conexao.executar(
                QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = :d Where Ordem = ") + ordem,
                {{"d", c.dataAgendado}});
        t.atividade.linhas.clear();
        t.tick();
        EXPECT_EQ(erro(t, ordem), c.erro);
        EXPECT_EQ(
            t.atividade.linhas.filter(QStringLiteral("Falha no envio")),
            QStringList{QStringLiteral("Falha no envio: registro %1, sessão 1, %2: %3").arg(ordem, c.fone, c.erro)});
        // The log row stores "Falha no envio: " plus the error without its first 5 characters.
        // Worked: "Erro HTTP 400: recusada" becomes "Falha no envio: HTTP 400: recusada".
        EXPECT_EQ(t.inst
                      .valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Log Where ID_Sessao = '1' "
                                            "And Mensagem = :m And Erro = :e"),
                             {{"m", QString::fromUtf8(c.mensagem)},
                              {"e", QStringLiteral("Falha no envio: ") + c.erro.mid(5)}})
                      .toInt(),
                  1);
        t.inst.relogio.avancar(30000);
    }
}

TEST(EntregaConfiavel, DatesWrittenInOtherFormsAreReadByTheirTime) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return aceita(); });
    // Forms marked `Z` or `+00:00` are stored as this time in UTC turned into local time; the
    // others are stored as written.
    const QDateTime utc11(QDate(2026, 12, 14), QTime(11, 0), Qt::UTC);
    const struct {
        const char* valor;
        QString armazenado;  // empty: fails
    } casos[] = {
        {"2026-12-14T11:00:00", QStringLiteral("2026-12-14 11:00:00.000")},
        {"2026-12-14T11:00", QStringLiteral("2026-12-14 11:00:00.000")},
        {"2026-12-14 11:00", QStringLiteral("2026-12-14 11:00:00.000")},
        {"2026-12-14 11:00:00", QStringLiteral("2026-12-14 11:00:00.000")},
        {"2026-12-14T11:00:00Z", textoDataHora(utc11.toLocalTime())},
        {"2026-12-14T11:00:00+00:00", textoDataHora(utc11.toLocalTime())},
        {"amanhã cedo", {}},
    };
    // Each accepted form is stored in the one canonical text form. The row is sent only if that
    // time is already earlier than the clock.
    for (const auto& c : casos) {
        const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
        t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Data_Agendado = :d Where Ordem = ") + ordem,
                                {{"d", QString::fromUtf8(c.valor)}});
        t.tick();
        if (c.armazenado.isEmpty()) {
            EXPECT_EQ(erro(t, ordem), QStringLiteral("Erro data inválida em Data_Agendado: amanhã cedo"));
            continue;
        }
        EXPECT_EQ(t.coluna(ordem, QStringLiteral("Data_Agendado")).toString(), c.armazenado) << c.valor;
        // Compares the sent state with the stored time, not with the written text.
        EXPECT_EQ(enviado(t, ordem), lerDataHora(c.armazenado) < t.inst.relogio.agora()) << c.valor;
        t.inst.relogio.avancar(30000);
    }
}

TEST(EntregaConfiavel, BlankErrorAndSentValuesCountAsEmpty) {
    ServicoTeste t;
    t.gateway.responder([](const auto&) { return aceita(); });
    const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
    // Blank-only `Erro` and `Data_Enviado` values are read as empty, so the row still counts as
    // due and is sent once.
    t.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Erro = '   ', Data_Enviado = ' ' Where Ordem = ") + ordem);
    t.tick();
    EXPECT_EQ(t.gateway.recebidas().size(), 1);
}

TEST(EntregaConfiavel, RowsThatCanNeverBeDueAreToldAtStart) {
    ServicoTeste t;
    // Row 501 has no priority and row 502 has no schedule; both are reported. Row 503 has no
    // routine but has `Interpretar` set to 1, and it is not counted.
    t.inst.conexao.executar(QStringLiteral(
        "Insert Into QN_Principal.QN_Whatsapp_Fila (Ordem, Fone_Contato, Mensagem, Rotina_Origem, Prioridade, "
        "Data_Agendado, Interpretar) Values (501, '5582999990000', 'a', 'Msg1', Null, '2026-12-14 11:00:00.000', 0), "
        "(502, '5582999990000', 'b', 'Msg1', 1, Null, 0), (503, '5582999990000', 'recebida', Null, 1, Null, 1)"));
    // `Abertura` is called here after the rows are inserted, so the startup check sees them.
    t.servico->Abertura();
    EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("2 registro(s) da fila nunca serão enviados")).size(), 1)
        << t.atividade.linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t.atividade.linhas.filter(QStringLiteral("(Ordem 501, 502)")).size(), 1);
}

// The default intervals with a real event loop: the internet watch every 5 s must not keep restarting the
// 10 s queue timer.
TEST(EntregaConfiavel, TheDefaultIntervalsDeliverWithARealEventLoop) {
    Configuracao padrao;
    // The test relies on these defaults: a 10 s queue timer and a 5 s internet check.
    ASSERT_EQ(padrao.intervaloFilaMs, 10000);
    ASSERT_EQ(padrao.intervaloInternetMs, 5000);
    ServicoTeste t;
    t.servico.reset();
    t.servico = std::make_unique<ServicoTalvora>(t.config, t.inst.conexao, t.registro, t.avisos, t.inst.relogio);
    t.servico->definirSondaInternet([] { return true; });
    // There is no manual tick here: only the service's own timers can send the row.
    t.servico->Abertura();
    t.gateway.responder([](const auto&) { return aceita(); });
    const QString ordem = t.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"), QStringLiteral("oi"));
    QElapsedTimer relogio;
    relogio.start();
    QEventLoop laco;
    // A 25 s guard ends the loop, while a 100 ms watcher quits as soon as a request has arrived.
    // If the 5 s check kept restarting the 10 s timer, the timer would never fire and the guard
    // would end the loop with nothing sent.
    QTimer::singleShot(25000, &laco, &QEventLoop::quit);
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (!t.gateway.recebidas().isEmpty())
            laco.quit();
    });
    vigia.start(100);
    laco.exec();
    ASSERT_EQ(t.gateway.recebidas().size(), 1) << "nothing sent after " << relogio.elapsed() << " ms";
    // Under 20 s leaves room for at most a couple of queue intervals.
    EXPECT_LT(relogio.elapsed(), 20000);
    EXPECT_TRUE(enviado(t, ordem));
}

TEST(RegistroAtividade, RepeatedLinesAreToldOnceWithTheirCountAndSpan) {
    const qint64 inicio = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)).toMSecsSinceEpoch();
    qint64 agora = inicio;
    // The log reads `agora`, which the test moves by hand, and folds repeats within a 60000 ms
    // window.
    RegistroAtividade registro(nullptr, 60000, [&] { return agora; });
    teste::ColetorAtividade coletor(registro);
    // Five rounds one second apart: each line is told on its first round, and rounds 2 to 5 (at +1
    // s to +4 s) only count.
    for (int i = 0; i < 5; ++i) {
        registro.erro(QStringLiteral("A conexão não está aberta"));
        registro.adicionar(QStringLiteral("outra"));
        agora += 1000;
    }
    registro.adicionar(QStringLiteral("diferente"));
    EXPECT_EQ(coletor.linhas, QStringList({QStringLiteral("Erro: A conexão não está aberta"), QStringLiteral("outra"),
                                           QStringLiteral("diferente")}));
    // Still inside the window, so a plain flush tells nothing.
    registro.descarregar();
    EXPECT_EQ(coletor.linhas.size(), 3) << "the minute has not ended";
    // At +60 s each line's window has ended. The flush tells "4 more times" with the span of the
    // repeats, for 5 lines in all.
    agora = inicio + 60000;
    registro.descarregar();
    EXPECT_TRUE(coletor.linhas.contains(
        QStringLiteral("Erro: A conexão não está aberta (repetida mais 4 vezes entre 10:00:01 e 10:00:04)")))
        << coletor.linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(coletor.linhas.contains(QStringLiteral("outra (repetida mais 4 vezes entre 10:00:01 e 10:00:04)")));
    EXPECT_EQ(coletor.linhas.size(), 5);
    // Within the next minute repetitions are counted again; after it, the line is told again.
    registro.erro(QStringLiteral("A conexão não está aberta"));
    EXPECT_EQ(coletor.linhas.size(), 5);
    // At +121 s that window is over. The flush uses the singular form with a single time, and
    // "outra" is then told anew.
    agora = inicio + 121000;
    registro.descarregar();
    registro.adicionar(QStringLiteral("outra"));
    EXPECT_EQ(coletor.linhas.mid(5),
              QStringList({QStringLiteral("Erro: A conexão não está aberta (repetida mais 1 vez às 10:01:00)"),
                           QStringLiteral("outra")}));
    // A clock set back ends the minute instead of silencing the line until the clock catches up.
    agora = inicio + 30000;
    registro.adicionar(QStringLiteral("outra"));
    EXPECT_EQ(coletor.linhas.last(), QStringLiteral("outra"));
    EXPECT_EQ(coletor.linhas.size(), 8);
    // At the end every count still pending is told.
    registro.adicionar(QStringLiteral("outra"));
    registro.descarregar(true);
    EXPECT_EQ(coletor.linhas.last(), QStringLiteral("outra (repetida mais 1 vez às 10:00:30)"));
}

} // namespace
