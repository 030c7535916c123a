/*
 * Tests per-session pacing over the sessions table. Aprovar_Hora_Envio approves only when the
 * session's next sending time is empty or strictly before the clock. Calcular_Proxima sets that
 * time to the clock plus 15 seconds plus a random part below the session's bound. GarantirSessao
 * adds a row for a session that has none. Failures do not throw; they become an activity line and
 * a log row written through the queue store. The clock is fixed at kAgora before each test, so
 * pauses are measured in whole seconds from it.
 */
#include "BancoFila.h"

#include "comum/Erro.h"
#include "db/DataHora.h"
#include "queue/RitmoEnvio.h"

#include <set>

using namespace talvora;

namespace {

// The fixed moment every test starts from; pausa measures the distance from it.
const QDateTime kAgora(QDate(2026, 12, 14), QTime(12, 0, 0));

struct RitmoEnvioTest : teste::BancoFila {
    // Members are built in declaration order, so the store exists before the pacing object that
    // takes it. The store also receives the activity register and general settings it logs
    // failures through.
    ArmazemFila armazem{inst.conexao, registro, gerais};
    RitmoEnvio ritmo{inst.conexao, armazem};

    void SetUp() override { inst.relogio.definir(kAgora); }
    // QVariant arguments let a test store Null for the next time or for the bound.
    void novaSessao(const QString& id, const QVariant& proximo, const QVariant& segundos) {
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS "
                                             "(ID_Sessao, Proximo_Envio, Segundos_Randomico) Values (:i, :p, :s)"),
                              {{"i", id}, {"p", proximo}, {"s", segundos}});
    }
    // Seconds from the test clock to the session's next sending time.
    qint64 pausa(const QString& id) {
        const QVariant proximo = inst.valor(
            QStringLiteral("Select Proximo_Envio From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = :i"), {{"i", id}});
        // The stored text is parsed back with the same date reader the code uses, so a format
        // mismatch shows up as an invalid date.
        const QDateTime quando = lerDataHora(proximo);
        EXPECT_TRUE(quando.isValid()) << proximo.toString().toStdString();
        // The next time is stored without milliseconds; for example 12:00:15.000 gives a pause of
        // exactly 15.
        EXPECT_EQ(quando.time().msec(), 0);
        return kAgora.secsTo(quando);
    }
};

// Only a time strictly in the past approves: one millisecond before kAgora does, kAgora itself
// does not.
TEST_F(RitmoEnvioTest, ApprovesASessionWhoseNextTimeIsEmptyOrPast) {
    struct Caso {
        const char* sessao;
        QVariant proximo;
        bool aprovado;
    } casos[] = {
        {"1", QVariant(), true},
        {"2", kAgora.addMSecs(-1), true},
        {"3", kAgora, false},
        {"4", kAgora.addSecs(1), false},
    };
    for (const auto& c : casos)
        novaSessao(QLatin1String(c.sessao), c.proximo, 15);
    for (const auto& c : casos)
        EXPECT_EQ(ritmo.Aprovar_Hora_Envio(QLatin1String(c.sessao)), c.aprovado) << c.sessao;
    // A session without a row is refused, and nothing is logged for it.
    EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(QStringLiteral("9"))) << "a session without a row";
    EXPECT_TRUE(linhasLog().isEmpty());
}

// With the table renamed the call returns false instead of throwing, writes one activity line
// "Erro: <message>", and writes one log row with empty session and message columns and the
// function name plus the message in Erro.
TEST_F(RitmoEnvioTest, ApprovalFailureIsLoggedAndRefuses) {
    esconderTabela(QStringLiteral("QN_Whatsapp_IDS"));
    EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(QStringLiteral("1")));
    ASSERT_EQ(atividade.linhas.size(), 1);
    // Strips the "Erro: " prefix to get the database message, which the log row must end with.
    const QString mensagem = atividade.linhas.first().mid(QStringLiteral("Erro: ").size());
    EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("||Erro na função 'Aprovar_Hora_Envio'") + mensagem});
}

// A bound n adds 0 to n-1 seconds: 5 gives 15–19, Null acts as a bound of 15 and gives 15–29, and
// 1, 0 or a negative bound give exactly 15.
TEST_F(RitmoEnvioTest, PauseIsFifteenSecondsPlusARandomPartBelowTheSessionBound) {
    struct Caso {
        const char* sessao;
        QVariant segundos;
        qint64 menor;
        qint64 maior;
    } casos[] = {
        {"1", 1, 15, 15},
        {"2", 5, 15, 19},
        {"3", QVariant(), 15, 29},
        // Zero or a negative bound paces like 1 instead of leaving the session unpaced.
        {"4", 0, 15, 15},
        {"5", -3, 15, 15},
    };
    for (const auto& c : casos)
        novaSessao(QLatin1String(c.sessao), QVariant(), c.segundos);
    for (const auto& c : casos) {
        std::set<qint64> vistas;
        for (int i = 0; i < 40; ++i) {
            // Each call overwrites the previous next time, so every draw is read back before the
            // next one.
            ritmo.Calcular_Proxima(QLatin1String(c.sessao), 100);
            const qint64 p = pausa(QLatin1String(c.sessao));
            EXPECT_GE(p, c.menor) << c.sessao;
            EXPECT_LE(p, c.maior) << c.sessao;
            vistas.insert(p);
        }
        // The random part is drawn anew each time (40 draws from 15 values all alike: never in practice).
        if (c.maior > c.menor) {
            EXPECT_GT(vistas.size(), 1u) << c.sessao;
        }
    }
    EXPECT_TRUE(linhasLog().isEmpty());
}

TEST_F(RitmoEnvioTest, OnlyTheGivenSessionMoves) {
    const QDateTime outroProximo = kAgora.addSecs(-100);
    novaSessao(QStringLiteral("1"), QVariant(), 1);
    novaSessao(QStringLiteral("2"), outroProximo, 1);
    // A bound of 1 leaves no random part, so the pause is exactly 15 seconds.
    ritmo.Calcular_Proxima(QStringLiteral("1"), 2);
    EXPECT_EQ(pausa(QStringLiteral("1")), 15);
    EXPECT_EQ(kAgora.secsTo(lerDataHora(
                  inst.valor("Select Proximo_Envio From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = '2'"))),
              -100);
    EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(QStringLiteral("1")));
    inst.relogio.definir(kAgora.addSecs(15));
    // When the clock equals the next time the session is still not approved; one millisecond later
    // it is.
    EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(QStringLiteral("1"))) << "due exactly now is not yet due";
    inst.relogio.definir(kAgora.addSecs(15).addMSecs(1));
    EXPECT_TRUE(ritmo.Aprovar_Hora_Envio(QStringLiteral("1")));
}

// Unlike an approval failure, a pacing failure puts the session id in the log's first column.
TEST_F(RitmoEnvioTest, PacingFailureIsLoggedWithTheSession) {
    esconderTabela(QStringLiteral("QN_Whatsapp_IDS"));
    ritmo.Calcular_Proxima(QStringLiteral("3"), 1);
    ASSERT_EQ(atividade.linhas.size(), 1);
    const QString mensagem = atividade.linhas.first().mid(QStringLiteral("Erro: ").size());
    EXPECT_TRUE(mensagem.contains(QLatin1String("no such table")));
    EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("3||Erro na procedure 'Calcular_Proxima'") + mensagem});
}

// Both "7" and the empty id get exactly one row, even when GarantirSessao is called twice. The new
// row has no next time, so it is approved at once and refused after pacing.
TEST_F(RitmoEnvioTest, ASessionWithoutARowGetsOneAndIsPaced) {
    novaSessao(QStringLiteral("1"), kAgora.addSecs(60), 15);
    for (const auto sessao : {"7", ""}) {
        const QString id = QLatin1String(sessao);
        ASSERT_FALSE(ritmo.Aprovar_Hora_Envio(id)) << sessao;
        ritmo.GarantirSessao(id);
        ritmo.GarantirSessao(id);
        EXPECT_EQ(
            inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_IDS Where ID_Sessao = :i", {{"i", id}}).toInt(),
            1)
            << sessao;
        EXPECT_TRUE(ritmo.Aprovar_Hora_Envio(id)) << sessao;
        ritmo.Calcular_Proxima(id, 1);
        EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(id)) << sessao;
    }
    // A session that has a row keeps it as it was.
    ritmo.GarantirSessao(QStringLiteral("1"));
    // Three rows: the seeded "1" plus the two created above; "1" keeps its next time 60 seconds
    // ahead.
    EXPECT_EQ(inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_IDS").toInt(), 3);
    EXPECT_FALSE(ritmo.Aprovar_Hora_Envio(QStringLiteral("1")));
}

} // namespace
