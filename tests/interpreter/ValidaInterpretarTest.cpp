/*
 * Tests the validator's timer tick, which takes one waiting received row and either schedules it
 * by setting Data_Agendado, disregards it by marking Rotina_Origem as '-1', or leaves it waiting
 * when a database check fails. Each test calls TimeValidaInterpretarTimer directly instead of
 * waiting for the timer, then reads the row's state through the fixture's `estado`. The cases
 * cover how command words match, the answer-only-to and blocked lists, the order rows are taken
 * in, the session filter, and the log and activity texts of database failures.
 */
#include "interpreter/MundoInterpretador.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct ValidaInterpretarTest : ::testing::Test, teste::MundoInterpretador {
    // Passed by reference to the validator; the tests check that it is still active after each
    // tick.
    QTimer TimeValidaInterpretar;
    ValidaInterpretar valida{inst.conexao, armazem, registro, TimeValidaInterpretar, FiltroSessao()};

    enum class Estado { Aguardando, Agendada, Desconsiderada };
    // The '-1' mark is checked first; otherwise a set Data_Agendado means scheduled and a null one
    // means waiting.
    Estado estado(const QString& ordem) {
        if (coluna(ordem, QStringLiteral("Rotina_Origem")).toString() == QLatin1String("-1"))
            return Estado::Desconsiderada;
        return coluna(ordem, QStringLiteral("Data_Agendado")).isNull() ? Estado::Aguardando : Estado::Agendada;
    }
};

TEST_F(ValidaInterpretarTest, CommandWordsMatchLikeSqlServerComparesThem) {
    acao(QStringLiteral("T"), QStringLiteral("FOTO"));
    acao(QStringLiteral("T"), QStringLiteral("Oi"));
    acao(QStringLiteral("T"), QStringLiteral(""));
    acao(QStringLiteral("T"), QString::fromUtf8("PREÇO"));
    acao(QStringLiteral("T"), QStringLiteral("OUTRA"), 2);
    struct Caso {
        const char* mensagem;
        Estado esperado;
    } casos[] = {
        {"foto#123", Estado::Agendada},
        {"FOTO #123", Estado::Agendada},       // trailing blank before "#" not significant
        {" FOTO#123", Estado::Desconsiderada}, // leading blank is
        {"FOTO", Estado::Agendada},
        {"oi", Estado::Agendada},  // a message without "#" is matched whole
        {"#12", Estado::Agendada}, // empty command: the row whose Comando is empty
        {"FOTOS#1", Estado::Desconsiderada},
        {"PREÇO#1", Estado::Agendada},
        {"preÇo#1", Estado::Agendada},       // a to z fold
        {"preço#1", Estado::Desconsiderada}, // accented letters compare exactly on the embedded database
        {"PRECO#1", Estado::Desconsiderada},
        {"OUTRA#1", Estado::Desconsiderada}, // configured for another session
        {"undefined", Estado::Desconsiderada},
        {"'; Drop Table QN_Principal.QN_Whatsapp_Acao; --", Estado::Desconsiderada},
    };
    // Each tick takes one row, and every earlier case's row is already scheduled or disregarded,
    // so the tick handles this case's row.
    for (const auto& c : casos) {
        const QString ordem = recebida(QString::fromUtf8(c.mensagem));
        valida.TimeValidaInterpretarTimer();
        EXPECT_EQ(estado(ordem), c.esperado) << c.mensagem;
        EXPECT_TRUE(TimeValidaInterpretar.isActive());
    }
    // The first row, "foto#123", was scheduled; Data_Agendado is copied from Data_Solicitacao.
    const QString agendada =
        inst.valor(QStringLiteral("Select Min(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
    EXPECT_EQ(coluna(agendada, QStringLiteral("Data_Agendado")).toString(),
              coluna(agendada, QStringLiteral("Data_Solicitacao")).toString());
    // Messages that match no command are disregarded without any log row or activity line.
    EXPECT_TRUE(log().isEmpty()) << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(atividade.linhas.isEmpty());
}

TEST_F(ValidaInterpretarTest, AnswerOnlyToAndBlockedListsDisregardTheSender) {
    acao(QStringLiteral("T"), QStringLiteral("OI"));
    const QString livre = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(livre), Estado::Agendada) << "an empty answer-only-to list lets everyone through";

    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Responder_Apenas_Para (Fone) Values "
                            "('5582999990001')"));
    const QString listado = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"));
    valida.TimeValidaInterpretarTimer();
    const QString outro = recebida(QStringLiteral("OI"), QStringLiteral("5582999990002@c.us"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(listado), Estado::Agendada);
    EXPECT_EQ(estado(outro), Estado::Desconsiderada);

    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_ID_Contatos_Bloqueados (Tipo, ID, Contato) Values "
                            "('X', 1, '5582999990001'), ('I', 2, '5582999990001')"));
    const QString outroTipo = recebida(QStringLiteral("OI"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(outroTipo), Estado::Agendada) << "only blocks of type I in the row's session count";
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_ID_Contatos_Bloqueados (Tipo, ID, Contato) Values "
                            "('I', 1, '5582999990001')"));
    const QString bloqueado = recebida(QStringLiteral("OI"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(bloqueado), Estado::Desconsiderada);
}

TEST_F(ValidaInterpretarTest, OneRowPerTickByPriorityThenAgeAndReportOfTheAction) {
    // CATALOGO carries report 7; OI has 0, which the validator leaves as a null ID_Relatorio.
    acao(QStringLiteral("A"), QStringLiteral("CATALOGO"), 1, false, 7);
    acao(QStringLiteral("T"), QStringLiteral("OI"), 1, false, 0);
    const QString antiga = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"), QStringLiteral("1"), 2,
                                    {}, QStringLiteral("2026-12-14 09:00:00.000"));
    const QString nova = recebida(QStringLiteral("CATALOGO"), QStringLiteral("5582999990001@c.us"), QStringLiteral("1"),
                                  1, QStringLiteral("base64"), QStringLiteral("2026-12-14 11:30:00.000"));
    const QString velha = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"), QStringLiteral("1"), 2,
                                   {}, QStringLiteral("2026-12-14 08:00:00.000"));
    // The first tick takes `nova` (priority 1, 11:30); the second takes `velha` (priority 2,
    // 08:00) before `antiga` (priority 2, 09:00); the third takes `antiga`.
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(nova), Estado::Agendada) << "the lower priority first, even when newer; a file row like text";
    EXPECT_EQ(estado(antiga), Estado::Aguardando);
    EXPECT_EQ(coluna(nova, QStringLiteral("ID_Relatorio")).toInt(), 7);
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(velha), Estado::Agendada) << "at equal priority the older first";
    EXPECT_EQ(estado(antiga), Estado::Aguardando);
    EXPECT_TRUE(coluna(velha, QStringLiteral("ID_Relatorio")).isNull());
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(antiga), Estado::Agendada);
}

TEST_F(ValidaInterpretarTest, SessionFilterLeavesOtherSessionsWaiting) {
    acao(QStringLiteral("T"), QStringLiteral("OI"), 1);
    acao(QStringLiteral("T"), QStringLiteral("OI"), 2);
    QTimer timer;
    // A validator with filter "2" and its own timer; two ticks schedule the session-2 row and
    // still leave the session-1 row waiting.
    ValidaInterpretar filtrado{inst.conexao, armazem, registro, timer, FiltroSessao(QStringLiteral("2"))};
    const QString sessao1 = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"), QStringLiteral("1"));
    const QString sessao2 = recebida(QStringLiteral("OI"), QStringLiteral("5582999990001@c.us"), QStringLiteral("2"));
    filtrado.TimeValidaInterpretarTimer();
    filtrado.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(sessao1), Estado::Aguardando);
    EXPECT_EQ(estado(sessao2), Estado::Agendada);
}

TEST_F(ValidaInterpretarTest, DatabaseFailuresLeaveTheRowWaitingWithTheirLogTexts) {
    acao(QStringLiteral("T"), QStringLiteral("OI"));
    const QString ordem = recebida(QStringLiteral("OI"));

    // The answer-only-to check cannot run: the row waits instead of being disregarded.
    executar(QStringLiteral("Alter Table QN_Principal.QN_Whatsapp_Responder_Apenas_Para Rename To Apenas_Guardada"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(ordem), Estado::Aguardando);
    ASSERT_EQ(log().size(), 1);
    EXPECT_TRUE(log()[0].startsWith(QStringLiteral("1|OI|Erro na função 'Validar_Mensagem'")))
        << log()[0].toStdString();
    ASSERT_EQ(atividade.linhas.size(), 1);
    EXPECT_TRUE(atividade.linhas[0].startsWith(QStringLiteral("Erro ao validar responder apenas para: ")));
    executar(QStringLiteral("Alter Table QN_Principal.Apenas_Guardada Rename To QN_Whatsapp_Responder_Apenas_Para"));

    // The blocked-contact check cannot run.
    executar(QStringLiteral("Alter Table QN_Principal.QN_Whatsapp_ID_Contatos_Bloqueados Rename To Bloq_Guardada"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(ordem), Estado::Aguardando);
    // The activity line quotes the sender's contact id together with the database error.
    ASSERT_EQ(atividade.linhas.size(), 2);
    EXPECT_TRUE(atividade.linhas[1].contains(QStringLiteral(" erro ao validar: '5582999990001@c.us' no such table")))
        << atividade.linhas[1].toStdString();
    executar(QStringLiteral("Alter Table QN_Principal.Bloq_Guardada Rename To QN_Whatsapp_ID_Contatos_Bloqueados"));

    // The command lookup fails.
    executar(QStringLiteral("Alter Table QN_Principal.QN_Whatsapp_Acao Rename To Acao_Guardada"));
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(ordem), Estado::Aguardando);
    // The failing command lookup adds the third log row, logged under TimeValidaInterpretarTimer.
    ASSERT_EQ(log().size(), 3);
    EXPECT_TRUE(log()[2].startsWith(QStringLiteral("1|OI|Erro na função: 'TimeValidaInterpretarTimer'no such table")))
        << log()[2].toStdString();
    EXPECT_TRUE(atividade.linhas[2].contains(QStringLiteral(" erro ao enviar: no such table")));
    // A failing tick leaves the timer running, so the row is tried again.
    EXPECT_TRUE(TimeValidaInterpretar.isActive());
    executar(QStringLiteral("Alter Table QN_Principal.Acao_Guardada Rename To QN_Whatsapp_Acao"));

    // The failures left no mark on the row, so it is scheduled once every table is back.
    valida.TimeValidaInterpretarTimer();
    EXPECT_EQ(estado(ordem), Estado::Agendada) << "tried again at a later tick";
}

} // namespace
