/*
 * Tests the two sale schedulers, M7Mov1Timer and M7Mov2Timer, over a temporary database. In each
 * pass a scheduler reads the sales posted after its routine's watermark, writes one queue row for
 * each whatsapp contact of the buyer, and moves the watermark to the latest financial posting it
 * read. The fixture seeds one branch, customer, contact and configuration, plus both watermarks.
 * Each test then adds sales with venda, runs the timers and checks the queue with fila or
 * vendasNaFila, the watermark with marca, and the log, activity and warning records. A
 * parameterised suite renames each table a pass selects from, to check that a failed selection
 * warns and stops the scheduler.
 */
#include "BancoM7Mov.h"
#include "db/DataHora.h"

#include <algorithm>

using namespace talvora;

namespace {

// The placeholders are filled from the sale, customer and branch. kTextoVenda is the result for a
// default venda by customer 10 in branch 1 (sequence 500, price 10.0).
const QString kModelo = QStringLiteral("<NOME_CLIENTE>, compra <SEQUENCIA> de <VALOR_MOVIMENTO> na <NOME_LOJA>");
const QString kTextoVenda = QStringLiteral("Maria Souza, compra 500 de R$ 10,00 na Loja Centro");

// Branch 1, operation 5, session 3; a customer with one "whatsapp" contact; both schedulers' watermark at
// 10/12 08:00 with priority 2. The clock reads 14/12 12:00.
struct AgendadoresM7MovTest : teste::BancoM7Mov {
    void SetUp() override {
        filial(1, QStringLiteral("Loja Centro"));
        cliente(10, QStringLiteral("Maria Souza"));
        contato(10, QStringLiteral("whatsapp"), QStringLiteral("82999990000"));
        // configuracao leaves the report at 77 and Modo at 1, so this configuration is active.
        configuracao(1, 5, 3, kModelo);
        agenda(QStringLiteral("M7Mov1"), em(10, 8, 0), 2);
        agenda(QStringLiteral("M7Mov2"), em(10, 8, 0), 2);
    }
    // Only Ordem_Registro, which holds the Ordem of the queued sale.
    QStringList vendasNaFila() { return fila(QStringLiteral("Ordem_Registro")); }
};

// Each routine queues the same sale on its own, because each has its own watermark. In both rows
// the phone gets the 55 prefix and an @c.us suffix, and Data_Agendado is the financial posting
// time. ID_Relatorio is 77 only in M7Mov1's row and 0 in M7Mov2's.
TEST_F(AgendadoresM7MovTest, EachSchedulerQueuesTheSaleWithItsCodeAndReport) {
    venda(101, 1, 5, 10, em(11, 9, 30, 15, 250));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_TRUE(agendadores.M7Mov2Timer());
    EXPECT_EQ(fila(QStringLiteral("ID_Sessao, ID_Msg, Data_Agendado, Ordem_Usuario, Fone_Contato, Nome_Contato, "
                                  "Mensagem, Resposta, ID_Relatorio, Rotina_Origem, Ordem_Registro, Filtro, "
                                  "Prioridade, Ordem_Filial_Logado, Interpretar")),
              (QStringList{"3|<null>|2026-12-11 09:30:15.250|0|5582999990000@c.us|Maria Souza|" + kTextoVenda +
                               "|<null>|77|M7Mov1|101|<null>|2|1|0",
                           "3|<null>|2026-12-11 09:30:15.250|0|5582999990000@c.us|Maria Souza|" + kTextoVenda +
                               "|<null>|0|M7Mov2|101|<null>|2|1|0"}));
    // Each watermark moves to the sale's financial posting time, milliseconds included.
    for (const auto rotina : {"M7Mov1", "M7Mov2"})
        EXPECT_EQ(marca(QLatin1String(rotina)).toString(), QStringLiteral("2026-12-11 09:30:15.250")) << rotina;
    EXPECT_TRUE(linhasLog().isEmpty());
    EXPECT_TRUE(avisos.textos.isEmpty());
}

// Only sale 101 passes every filter. Sale 102 sits exactly on the watermark, so only postings
// strictly after it count. The others fail on branch, operation, Modo, contact name or a missing
// posting.
TEST_F(AgendadoresM7MovTest, OnlySalesAfterTheWatermarkOfAnActiveConfigurationAreQueued) {
    filial(2, QStringLiteral("Loja Praia"));
    configuracao(2, 5, 3, kModelo, 77, 0);
    cliente(11, QStringLiteral("João"));
    contato(11, QStringLiteral("Celular"), QStringLiteral("82911112222"));
    venda(101, 1, 5, 10, em(11, 9, 0));
    venda(102, 1, 5, 10, em(10, 8, 0)); // at the watermark
    venda(103, 1, 5, 10, em(9, 17, 0)); // before it
    venda(104, 3, 5, 10, em(11, 9, 0)); // another branch
    venda(105, 1, 6, 10, em(11, 9, 0)); // another operation
    venda(106, 2, 5, 10, em(11, 9, 0)); // configuration with Modo 0
    // Customer 11's only contact is named Celular.
    venda(107, 1, 5, 11, em(11, 9, 0)); // customer without a "whatsapp" contact
    venda(108, 1, 5, 10, QDateTime());  // not posted
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), QStringList{"101"});
}

// Contact names match "whatsapp" regardless of case and a trailing space, but the shorter "Whats"
// does not match. A number that already starts with 55 keeps it as it is. 1199998888 gets the
// prefix and becomes 551199998888.
TEST_F(AgendadoresM7MovTest, EveryWhatsappContactGetsARowAndTheCountryCodeOnce) {
    contato(10, QStringLiteral("WhatsApp "), QStringLiteral("5582988887777"));
    contato(10, QStringLiteral("WHATSAPP"), QStringLiteral("1199998888"));
    contato(10, QStringLiteral("Whats"), QStringLiteral("82911112222"));
    venda(101, 1, 5, 10, em(11, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov2Timer());
    QStringList numeros = fila(QStringLiteral("Fone_Contato"));
    // Sorted because the test does not fix the order of one sale's rows across its contacts.
    numeros.sort();
    EXPECT_EQ(numeros, (QStringList{"551199998888@c.us", "5582988887777@c.us", "5582999990000@c.us"}));
}

// The two branches' configurations have sessions 3 and 4, yet both rows carry a single session.
// The test accepts either value and only requires that it be the same in both rows.
TEST_F(AgendadoresM7MovTest, AllRowsOfAPassGoOutThroughTheFirstSalesSession) {
    filial(2, QStringLiteral("Loja Praia"));
    configuracao(2, 5, 4, kModelo);
    venda(101, 1, 5, 10, em(11, 9, 0));
    venda(102, 2, 5, 10, em(11, 9, 5));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    QStringList linhas = fila(QStringLiteral("Ordem_Registro, Ordem_Filial_Logado, ID_Sessao"));
    ASSERT_EQ(linhas.size(), 2);
    // section with only a start index takes the third field, ID_Sessao, through to the end of the
    // row. Here that is just the session.
    const QString sessao = linhas.first().section(QLatin1Char('|'), 2);
    EXPECT_TRUE(sessao == QLatin1String("3") || sessao == QLatin1String("4")) << sessao.toStdString();
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{"101|1|" + sessao, "102|2|" + sessao}));
}

// A NULL Data_Hora (M7Mov1) and a missing row (M7Mov2) each make the timer return false, with
// nothing queued and no warning.
TEST_F(AgendadoresM7MovTest, WithoutAWatermarkTheSchedulerStops) {
    venda(101, 1, 5, 10, em(11, 9, 0));
    inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Auto_Agendar Set Data_Hora = Null "
                                         "Where Rotina_Origem = 'M7Mov1'"));
    inst.conexao.executar(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Auto_Agendar "
                                         "Where Rotina_Origem = 'M7Mov2'"));
    EXPECT_FALSE(agendadores.M7Mov1Timer());
    EXPECT_FALSE(agendadores.M7Mov2Timer());
    EXPECT_TRUE(vendasNaFila().isEmpty());
    EXPECT_TRUE(avisos.textos.isEmpty());
}

// Sale 101 is posted on the 9th, before the watermark of 10/12 08:00. The pass succeeds, queues
// nothing and leaves the watermark unchanged.
TEST_F(AgendadoresM7MovTest, WithoutNewSalesTheWatermarkStays) {
    venda(101, 1, 5, 10, em(9, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_TRUE(vendasNaFila().isEmpty());
    EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QStringLiteral("2026-12-10 08:00:00.000"));
}

// The watermark was once the clock read after the sales query: a sale posted between the query and that
// reading was never queued. It is now the latest financial posting the pass read.
TEST_F(AgendadoresM7MovTest, ASalePostedDuringAPassIsQueuedByTheNextOne) {
    venda(101, 1, 5, 10, em(11, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QStringLiteral("2026-12-11 09:00:00.000"));

    // Posted at 13/12, after the first query and before the clock reading (14/12 12:00) of the first pass.
    venda(102, 1, 5, 10, em(13, 11, 59, 59, 999));
    // The clock moves forward before the second pass. Sale 102 is still after the 11/12 09:00
    // watermark, so it is queued, and 101 is not queued again.
    inst.relogio.avancar(5000);
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), (QStringList{"101", "102"}));

    // A sale at the watermark itself is not queued, and nothing is queued twice.
    venda(103, 1, 5, 10, em(13, 11, 59, 59, 999));
    // Sale 103 equals the new watermark, 13/12 11:59:59.999, exactly, so the strictly-after filter
    // skips it.
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), (QStringList{"101", "102"}));
    EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QStringLiteral("2026-12-13 11:59:59.999"));
}

// Another program writes the sales: a date in another text form is still one date, queued once.
TEST_F(AgendadoresM7MovTest, ADateTheErpWroteInAnotherTextFormIsQueuedOnce) {
    // Each case pairs a text written straight into Data_Efetivado_Financeiro with what the queue
    // and the watermark must show. Missing seconds become :00.000 and ".5" becomes .500. A fourth
    // fractional digit is cut off, not rounded: .9996 gives .999, not 10:00:00.000.
    struct Caso {
        const char* escrito;
        const char* lido;
    } casos[] = {
        {"2026-12-11T09:30", "2026-12-11 09:30:00.000"},
        {"2026-12-11 09:30:00", "2026-12-11 09:30:00.000"},
        {"2026-12-11 09:30:00.5", "2026-12-11 09:30:00.500"},
        {"2026-12-11 09:30:00.2504", "2026-12-11 09:30:00.250"},
        {"2026-12-11 09:59:59.9996", "2026-12-11 09:59:59.999"},
    };
    venda(101, 1, 5, 10, em(11, 9, 30));
    for (const auto& c : casos) {
        // Each case starts from an empty queue and the watermark reset to 10/12 08:00.
        inst.conexao.executar(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila"));
        inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Auto_Agendar "
                                             "Set Data_Hora = '2026-12-10 08:00:00.000'"));
        // Writes the raw text over sale 101's posting, bypassing the QDateTime that venda binds.
        inst.conexao.executar(QStringLiteral("Update M7_Real.Movimento Set Data_Efetivado_Financeiro = :t"),
                              {{QStringLiteral("t"), QLatin1String(c.escrito)}});
        // Two passes: the second must see the stored watermark as equal to the sale, so the queue
        // still holds one row.
        EXPECT_TRUE(agendadores.M7Mov1Timer());
        EXPECT_TRUE(agendadores.M7Mov1Timer());
        EXPECT_EQ(fila(QStringLiteral("Ordem_Registro, Data_Agendado")), QStringList{"101|" + QLatin1String(c.lido)})
            << c.escrito;
        EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QLatin1String(c.lido)) << c.escrito;
    }
}

// The watermark is the last sale read: it must compare equal to that sale, whatever its milliseconds, or the
// sale is queued again on every pass (SQL Server's datetime, for one, keeps only 1/300 s steps).
TEST_F(AgendadoresM7MovTest, TheLastSaleReadIsNeverQueuedAgain) {
    // For each millisecond value, the sales and the queue are emptied and one sale is posted at
    // 11/12 09:30:15 plus those milliseconds. Three passes must queue it once and leave a
    // watermark whose text matches textoDataHora of the sale time.
    for (const int ms : {1, 2, 5, 251, 998, 999}) {
        inst.conexao.executar(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila"));
        inst.conexao.executar(QStringLiteral("Delete From M7_Real.Movimento"));
        const QDateTime quando = em(11, 9, 30, 15, ms);
        venda(101, 1, 5, 10, quando);
        for (int passada = 0; passada < 3; ++passada)
            EXPECT_TRUE(agendadores.M7Mov1Timer()) << ms;
        EXPECT_EQ(vendasNaFila(), QStringList{"101"}) << ms;
        EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), textoDataHora(quando)) << ms;
    }
}

// Sale 101 is dated 20/12, after the clock's 14/12 12:00. The first pass queues only 102. Because
// 103, posted on 12/12, is still queued by the second pass, the watermark cannot have jumped to
// 101's date.
TEST_F(AgendadoresM7MovTest, APostDatedSaleWaitsForItsTimeWithoutHidingEarlierSales) {
    venda(101, 1, 5, 10, em(20, 9, 0));
    venda(102, 1, 5, 10, em(11, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), QStringList{"102"});
    venda(103, 1, 5, 10, em(12, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), (QStringList{"102", "103"}));

    // With the clock at 20/12 09:00 the post-dated sale is due. Two passes still queue it only
    // once.
    inst.relogio.definir(em(20, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), (QStringList{"102", "103", "101"}));
}

TEST_F(AgendadoresM7MovTest, AFailedInsertIsLoggedAndThePassGoesOnPastIt) {
    cliente(11, QStringLiteral("João"));
    contato(11, QStringLiteral("whatsapp"), QStringLiteral("82911112222"));
    venda(101, 1, 5, 10, em(11, 9, 0));
    venda(102, 1, 5, 11, em(11, 9, 5));
    // The trigger refuses only the insert for customer 10's number. Sale 101 fails, while 102, for
    // customer 11, is queued.
    recusar(QStringLiteral("QN_Whatsapp_Fila"), QStringLiteral("Insert"),
            QStringLiteral("New.Fone_Contato = '5582999990000@c.us'"), QStringLiteral("recusada"));
    EXPECT_TRUE(agendadores.M7Mov1Timer());
    EXPECT_EQ(vendasNaFila(), QStringList{"102"});
    // The failure appears once in the log, with session, message text and error, and once in the
    // activity lines.
    ASSERT_EQ(linhasLog().size(), 1);
    EXPECT_TRUE(linhasLog().first().startsWith("3|" + kTextoVenda + "|Erro na função 'Enviar_Whatsapp_Fila'recusada"))
        << linhasLog().first().toStdString();
    ASSERT_EQ(atividade.linhas.size(), 1);
    EXPECT_TRUE(atividade.linhas.first().startsWith(QStringLiteral("Erro: recusada")));
    // The refused sale is not tried again: the watermark moved past it.
    EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QStringLiteral("2026-12-11 09:05:00.000"));
}

TEST_F(AgendadoresM7MovTest, ABlankPriorityFailsEveryInsertOfThePass) {
    // With Prioridade NULL every queue insert fails with the conversion error, which is logged.
    // Yet the watermark still moves to sale 101's 09:00.
    inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Auto_Agendar Set Prioridade = Null"));
    venda(101, 1, 5, 10, em(11, 9, 0));
    EXPECT_TRUE(agendadores.M7Mov2Timer());
    EXPECT_TRUE(vendasNaFila().isEmpty());
    EXPECT_EQ(linhasLog(), QStringList{"3|" + kTextoVenda +
                                       "|Erro na função 'Enviar_Whatsapp_Fila''' não é um número inteiro válido"});
    EXPECT_EQ(marca(QStringLiteral("M7Mov2")).toString(), QStringLiteral("2026-12-11 09:00:00.000"));
}

TEST_F(AgendadoresM7MovTest, AFailedWatermarkUpdateIsShownAndStopsTheScheduler) {
    venda(101, 1, 5, 10, em(11, 9, 0));
    // The condition 1 makes every update of the watermark table abort. The pass returns false and
    // raises exactly one error warning.
    recusar(QStringLiteral("QN_Whatsapp_Auto_Agendar"), QStringLiteral("Update"), QStringLiteral("1"),
            QStringLiteral("bloqueada"));
    EXPECT_FALSE(agendadores.M7Mov1Timer());
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(avisos.textos.first().startsWith(QStringLiteral("Erro: bloqueada")));
    EXPECT_EQ(avisos.icones.front(), Avisos::Icone::Erro);
    // The row stays queued and the watermark did not move: the next start queues the sale again.
    EXPECT_EQ(vendasNaFila(), QStringList{"101"});
    EXPECT_EQ(marca(QStringLiteral("M7Mov1")).toString(), QStringLiteral("2026-12-10 08:00:00.000"));
}

// The table to rename, and in porque the selection that this breaks, printed with a failed
// expectation.
struct FalhaDeSelecao {
    const char* tabela;
    const char* porque; // which selection fails
};

struct SelecaoM7MovTest : AgendadoresM7MovTest, ::testing::WithParamInterface<FalhaDeSelecao> {};

TEST_P(SelecaoM7MovTest, AFailedSelectionIsShownAndStopsTheScheduler) {
    venda(101, 1, 5, 10, em(11, 9, 0));
    // Renamed to Fora, the table is gone under its own name, so the selection fails with a "no
    // such table" error.
    inst.conexao.executar(QStringLiteral("Alter Table %1 Rename To Fora").arg(QLatin1String(GetParam().tabela)));
    // A pointer to member lets one loop run both routines. Each must fail and warn, which gives
    // exactly two warnings.
    for (const auto& timer : {&AgendadoresM7Mov::M7Mov1Timer, &AgendadoresM7Mov::M7Mov2Timer})
        EXPECT_FALSE((agendadores.*timer)()) << GetParam().porque;
    ASSERT_EQ(avisos.textos.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_TRUE(avisos.textos.at(i).contains(QStringLiteral("no such table"))) << avisos.textos.at(i).toStdString();
        EXPECT_EQ(avisos.icones.at(i), Avisos::Icone::Erro);
    }
    EXPECT_TRUE(vendasNaFila().isEmpty());
}

// Losing the watermark table breaks the watermark read. Losing the configuration or the movement
// table breaks the sales selection.
INSTANTIATE_TEST_SUITE_P(Tabelas, SelecaoM7MovTest,
                         ::testing::Values(FalhaDeSelecao{"QN_Principal.QN_Whatsapp_Auto_Agendar", "watermark"},
                                           FalhaDeSelecao{"QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov", "sales"},
                                           FalhaDeSelecao{"M7_Real.Movimento", "sales"}));

} // namespace
