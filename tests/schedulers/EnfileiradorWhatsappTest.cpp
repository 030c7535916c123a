/*
 * Tests Enviar_Whatsapp_Fila, the queue insertion reached through the BancoM7Mov fixture's
 * scheduler set. The enviar helper starts from fourteen default arguments, overrides chosen
 * positions and returns the method's result. The tests then read the queue back in a fixed column
 * order and inspect the log table and the activity lines. A successful call returns 1 and logs
 * nothing. A rejected integer or date, or a database error, returns 0, inserts nothing, and leaves
 * one log line with session and text plus one activity line.
 */
#include "BancoM7Mov.h"

using namespace talvora;

namespace {

struct EnfileiradorWhatsappTest : teste::BancoM7Mov {
    // A reference into the fixture's scheduler set, so every call uses the instance that the
    // fixture's database serves.
    EnfileiradorWhatsapp& enfileirador = agendadores.enfileirador();
    // The first fourteen columns take the arguments in order. The fifteenth, Interpretar, comes
    // back as 0 in every row these calls insert.
    const QString colunas = QStringLiteral(
        "ID_Sessao, ID_Msg, Data_Agendado, Ordem_Usuario, Fone_Contato, Nome_Contato, Mensagem, Resposta, "
        "ID_Relatorio, Rotina_Origem, Ordem_Registro, Filtro, Prioridade, Ordem_Filial_Logado, Interpretar");

    // The fourteen arguments in their order, replaced where a case says so.
    int enviar(std::map<int, QString> trocas = {}) {
        // The text holds a quote, a semicolon and a comment marker, and the name an apostrophe. A
        // stored row equal to them shows the values reached the table unchanged. The due time is
        // written day first.
        QStringList a{"7",
                      "msg-1",
                      "05/03/2026 07:08:09",
                      "12",
                      "5582999990000@c.us",
                      "José d'Ávila",
                      "Olá 😀 'x'; --",
                      "/tmp/a.pdf",
                      "9",
                      "Msg1",
                      "44",
                      "2",
                      "3",
                      "1"};
        // Keys are argument positions, from 0 for the session to 13 for the logged-in branch.
        for (const auto& [i, valor] : trocas)
            a[i] = valor;
        return enfileirador.Enviar_Whatsapp_Fila(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                                 a[11], a[12], a[13]);
    }
};

TEST_F(EnfileiradorWhatsappTest, StoresEachArgumentInItsColumnAndBlankOptionalsAsNull) {
    EXPECT_EQ(enviar(), 1);
    // Blank after trimming: message id, due time, text, answer, report, record and filter become NULL.
    EXPECT_EQ(enviar({{1, " "}, {2, ""}, {6, "\t"}, {7, "  "}, {8, ""}, {10, " "}, {11, ""}}), 1);
    // The others are stored as given, blanks included; the integers may carry blanks around them.
    EXPECT_EQ(enviar({{0, ""}, {3, "0"}, {5, " "}, {9, "M7Mov2"}, {12, " 0 "}, {13, "-4"}}), 1);
    // The day-first due time comes back stored as year-month-day with .000 milliseconds. Priority
    // ' 0 ' is stored as 0, while a blank contact name stays a blank.
    EXPECT_EQ(fila(colunas),
              (QStringList{"7|msg-1|2026-03-05 07:08:09.000|12|5582999990000@c.us|José d'Ávila|Olá 😀 'x'; --|"
                           "/tmp/a.pdf|9|Msg1|44|2|3|1|0",
                           "7|<null>|<null>|12|5582999990000@c.us|José d'Ávila|<null>|<null>|<null>|Msg1|<null>|"
                           "<null>|3|1|0",
                           "|msg-1|2026-03-05 07:08:09.000|0|5582999990000@c.us| |Olá 😀 'x'; --|/tmp/a.pdf|9|"
                           "M7Mov2|44|2|0|-4|0"}));
    EXPECT_TRUE(linhasLog().isEmpty());
    EXPECT_TRUE(atividade.linhas.isEmpty());
}

TEST_F(EnfileiradorWhatsappTest, AFailedInsertIsLoggedWithTheSessionAndTextAndGivesZero) {
    struct Caso {
        int argumento;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {12, "", "'' não é um número inteiro válido"},
        {12, "alta", "'alta' não é um número inteiro válido"},
        {12, "1.5", "'1.5' não é um número inteiro válido"},
        {13, " ", "' ' não é um número inteiro válido"},
        // Month first or ISO: refused instead of stored with day and month swapped.
        {2, "12/31/2026 10:00:00", "'12/31/2026 10:00:00' não é uma data válida"},
        {2, "2026-12-14 10:00:00", "'2026-12-14 10:00:00' não é uma data válida"},
    };
    // Each case fails on its own. The log line runs the function's error prefix straight into the
    // message with no separator, and the activity line repeats the message after 'Erro: '.
    for (const auto& c : casos) {
        EXPECT_EQ(enviar({{c.argumento, QString::fromUtf8(c.valor)}}), 0) << c.valor;
        const QString mensagem = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(linhasLog().last(),
                  QStringLiteral("7|Olá 😀 'x'; --|Erro na função 'Enviar_Whatsapp_Fila'") + mensagem);
        EXPECT_EQ(atividade.linhas.last(), QStringLiteral("Erro: ") + mensagem);
    }
    // None of the refused calls left a row behind.
    EXPECT_TRUE(fila(colunas).isEmpty());
}

TEST_F(EnfileiradorWhatsappTest, ADatabaseErrorIsLoggedAndGivesZero) {
    // Hiding the queue table makes the insert fail with SQLite's own error text, which follows the
    // prefix in the log.
    esconderTabela(QStringLiteral("QN_Whatsapp_Fila"));
    EXPECT_EQ(enviar(), 0);
    ASSERT_EQ(linhasLog().size(), 1);
    EXPECT_TRUE(linhasLog().first().startsWith(
        QStringLiteral("7|Olá 😀 'x'; --|Erro na função 'Enviar_Whatsapp_Fila'no such table")))
        << linhasLog().first().toStdString();
    ASSERT_EQ(atividade.linhas.size(), 1);
    EXPECT_TRUE(atividade.linhas.first().startsWith(QStringLiteral("Erro: no such table")));
}

} // namespace
