/*
 * Tests Processar_Interpretar_Enviar against configured actions. Each test creates actions through
 * `acao`, adds a received row through `responder`, and checks the returned answer, the action type
 * written to `tipo`, the columns the processor writes back on the queue row, and the log and
 * activity lines. The cases cover fixed answers per action type, identifying a client by phone
 * number, handing a pending message to the T92 screen action, received-file actions, a failing
 * lookup and hostile message text.
 */
#include "interpreter/MundoInterpretador.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Each test gets a fresh installation through the world base; `ordem` and `tipo` keep the last
// call's queue row and output type for the checks that follow.
struct ProcessadorTest : ::testing::Test, teste::MundoInterpretador {
    // Runs the processor on a scheduled received row of `fone` and returns the answer; `tipo` gets pTipo.
    QString responder(const QString& mensagem, const QString& fone = QStringLiteral("5582999990001"),
                      const QString& sessao = QStringLiteral("1")) {
        // The queue stores the contact with the "@c.us" suffix, while the processor is given the
        // bare number.
        ordem = recebida(mensagem, fone + QStringLiteral("@c.us"), sessao);
        // Cleared so a case in which the processor leaves pTipo alone shows an empty type, not the
        // previous case's; the "NADA#1" and "OUTRA#1" cases rely on this.
        tipo.clear();
        return processador.Processar_Interpretar_Enviar(sessao, mensagem, fone, ordem, tipo);
    }
    // Seven clients whose WhatsApp contacts are typed in different formats; client 6's contact is
    // an e-mail entry, and client 7 has the same local digits as client 1 under area code 11.
    void clientes() {
        executar(
            QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values (1, 1, 'Ana'), (2, 2, 'Bia'), "
                           "(3, 3, 'Caio'), (4, 4, 'Dora'), (5, 5, 'Edu'), (6, 6, 'Fabi'), (7, 7, 'Gil')"));
        executar(QStringLiteral(
            "Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values "
            "(1, 'whatsapp', '(82) 99999-0001'), (2, 'WhatsApp', '82 9999-0002'), (3, 'whatsapp', '+55 82 "
            "99999-0003'), "
            "(4, 'whatsapp', '5582999990004'), (5, 'whatsapp', '99999-0005'), (6, 'email', '82999990006'), "
            "(7, 'whatsapp', '(11) 99999-0001')"));
    }
    QString ordem;
    QString tipo;
};

// Covers what each action type answers: T echoes the message and appends its text, A answers "A#"
// plus the file path, L and C answer the text after the first '#'. "LOJA# Centro " gives "
// Centro", so the leading blank stays and the trailing one goes; "VENDEDOR#Ana#2" gives "Ana#2".
TEST_F(ProcessadorTest, FixedAnswersByActionType) {
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values (%1, "
                            "'Abrimos às 8h')")
                 .arg(acao(QStringLiteral("T"), QStringLiteral("INFO"))));
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Arquivo (Ordem_Whatsapp_Acao, Caminho_Arquivo) "
                            "Values (%1, '/srv/catalogo.pdf')")
                 .arg(acao(QStringLiteral("A"), QStringLiteral("CATALOGO"))));
    acao(QStringLiteral("L"), QStringLiteral("LOJA"));
    acao(QStringLiteral("C"), QStringLiteral("VENDEDOR"));
    acao(QStringLiteral("T"), QStringLiteral("SEMTEXTO"));
    acao(QStringLiteral("X"), QStringLiteral("ESTRANHO"));
    // Configured only for session 2, so the session-1 rows built by `responder` find no command.
    acao(QStringLiteral("T"), QStringLiteral("OUTRA"), 2);
    struct Caso {
        const char* mensagem;
        const char* resposta;
        const char* tipo;
    } casos[] = {
        {"INFO#x", "Resp. a solicitação \"INFO#x\"\n\nAbrimos às 8h", "T"},
        {"info", "Resp. a solicitação \"info\"\n\nAbrimos às 8h", "T"},
        {"CATALOGO", "A#/srv/catalogo.pdf", "A"},
        {"LOJA# Centro ", " Centro", "L"},
        {"VENDEDOR#Ana#2", "Ana#2", "C"},
        {"SEMTEXTO#1", "", "T"}, // no detail row: nothing to answer
        {"ESTRANHO#1", "", "X"}, // unknown type
        {"NADA#1", "", ""},      // no command: pTipo as it came
        {"OUTRA#1", "", ""},     // another session's command
    };
    // Cases run in order on one installation; every action was created before the loop, so no case
    // changes what a later one finds.
    for (const auto& c : casos) {
        EXPECT_EQ(responder(QString::fromUtf8(c.mensagem)), QString::fromUtf8(c.resposta)) << c.mensagem;
        EXPECT_EQ(tipo, QString::fromUtf8(c.tipo)) << c.mensagem;
    }
    // Session "0": a command of any session counts.
    ordem = recebida(QStringLiteral("OUTRA#1"));
    // Called directly because `responder` always builds a session-1 row; here session "0" finds
    // the session-2 command, so tipo becomes T, yet there is no detail text and the answer is
    // empty.
    EXPECT_EQ(processador.Processar_Interpretar_Enviar(QStringLiteral("0"), QStringLiteral("OUTRA#1"),
                                                       QStringLiteral("5582999990001"), ordem, tipo),
              QString());
    EXPECT_EQ(tipo, QStringLiteral("T"));
    // Missing commands, detail rows or unknown types are ordinary outcomes and write nothing to
    // the log.
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(ProcessadorTest, IdentificationFindsTheClientHoweverThePhoneWasTyped) {
    clientes();
    // An R action with authentication: on a match the processor answers "Confirmado" and stores
    // the client's Ordem in Ordem_Cli_For_Autenticar; otherwise it answers kNaoLocalizado and
    // leaves that column empty.
    acao(QStringLiteral("R"), QStringLiteral("SOU"), 1, true);
    struct Caso {
        const char* fone;
        const char* cliente; // empty: not found
    } casos[] = {
        {"5582999990001", "1"},
        {"5582999990002", "2"}, // stored without the ninth digit
        {"558299990002", "2"},  // sent without it
        {"5582999990003", "3"},
        {"5582999990004", "4"},
        {"5582999990005", "5"}, // stored without area code: the default applies
        {"5582999990006", ""},  // an e-mail contact does not count
        {"5511999990001", "7"}, // same last digits, other area code
        {"5583999990001", ""},
        {"0001", ""},
        {"", ""},
    };
    // For example, "5582999990001" finds client 1 stored as "(82) 99999-0001", while
    // "5583999990001" finds nobody because its area code matches no stored contact.
    for (const auto& c : casos) {
        const QString resposta = responder(QStringLiteral("SOU"), QLatin1String(c.fone));
        const QString cliente = QLatin1String(c.cliente);
        EXPECT_EQ(resposta, cliente.isEmpty() ? ProcessadorInterpretador::kNaoLocalizado : QStringLiteral("Confirmado"))
            << c.fone;
        // A null column reads as an empty string, so an empty `cliente` checks that nothing was
        // stored.
        EXPECT_EQ(coluna(ordem, QStringLiteral("Ordem_Cli_For_Autenticar")).toString(), cliente) << c.fone;
        EXPECT_EQ(tipo, QStringLiteral("R"));
    }
}

// The R action identifies the sender even without the authentication flag, while the T action
// flagged for authentication refuses an unknown number with kNaoLocalizado but still reports its
// type.
TEST_F(ProcessadorTest, AnRActionWithoutAuthenticationIdentifiesAllTheSameAndOthersAskForIt) {
    clientes();
    acao(QStringLiteral("R"), QStringLiteral("SOU"), 1, false);
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values (%1, "
                            "'Seu saldo')")
                 .arg(acao(QStringLiteral("T"), QStringLiteral("SALDO"), 1, true)));
    EXPECT_EQ(responder(QStringLiteral("SOU"), QStringLiteral("5582999990004")), QStringLiteral("Confirmado"));
    EXPECT_EQ(coluna(ordem, QStringLiteral("Ordem_Cli_For_Autenticar")).toInt(), 4);
    EXPECT_EQ(responder(QStringLiteral("SOU"), QStringLiteral("5582988887777")),
              ProcessadorInterpretador::kNaoLocalizado);
    EXPECT_EQ(responder(QStringLiteral("SALDO"), QStringLiteral("5582988887777")),
              ProcessadorInterpretador::kNaoLocalizado);
    EXPECT_EQ(tipo, QStringLiteral("T"));
    EXPECT_EQ(responder(QStringLiteral("SALDO"), QStringLiteral("5582999990001")),
              QStringLiteral("Resp. a solicitação \"SALDO\"\n\nSeu saldo"));
}

TEST_F(ProcessadorTest, PendingMessageOfTheSameNumberIsHandedToTheScreenActionOrRefusesATypelessOne) {
    // T92 is the screen action; its Ordem appears in the recorded call.
    const int tela = acao(QStringLiteral("T92"), QStringLiteral("OS"));
    // A null type, which is stored as an action with no type.
    acao(QString(), QStringLiteral("VAZIA"));
    // The pending row: the ERP asked this customer (typed with a mask and no ninth digit) for an answer.
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                            "Ordem_Registro, Obrigar_Comando_Resposta, Ordem_Comando) Values "
                            "('1', '(82) 9999-0001', 'Responda OS#1 para aprovar', 555, 1, NULL), "
                            "('1', '5582999990009@c.us', 'outro cliente', 777, 1, NULL)"));
    // The table is empty before the insert above, so Min(Ordem) is the pending row for '(82)
    // 9999-0001', not the one for the other client with Ordem_Registro 777.
    const QString pendente =
        inst.valor(QStringLiteral("Select Min(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
    // The pending row is found through a typed number with a mask and without the ninth digit; its
    // Ordem_Registro 555 and its queue Ordem are passed to the screen action with the new row and
    // the action.
    EXPECT_EQ(responder(QStringLiteral("OS#1")), QStringLiteral("Status alterado"));
    EXPECT_EQ(tipo, QStringLiteral("T92"));
    ASSERT_EQ(arquivosTelas.chamadas.size(), 1);
    EXPECT_EQ(arquivosTelas.chamadas[0],
              QStringLiteral("Retorna_Resposta_Tela92 %1 %2 [555] [%3]").arg(ordem).arg(tela).arg(pendente));
    // Filtro holds the value after '#', here "1".
    EXPECT_EQ(coluna(ordem, QStringLiteral("Filtro")).toString(), QStringLiteral("1"));
    // A typeless action with a pending row answers with that pending message's text.
    EXPECT_EQ(responder(QStringLiteral("VAZIA#1")), QStringLiteral("Responda OS#1 para aprovar"));

    // Another sender has no pending row: the screen action gets empty texts.
    EXPECT_EQ(responder(QStringLiteral("OS#2"), QStringLiteral("5582911112222")), QStringLiteral("Status alterado"));
    // Compared with `last()` because the list was not cleared and still holds the first call.
    EXPECT_EQ(arquivosTelas.chamadas.last(),
              QStringLiteral("Retorna_Resposta_Tela92 %1 %2 [] []").arg(ordem).arg(tela));
}

// R_B stores the received file and E_B answers with a fixed text; in both, tipo becomes the major
// MIME type, the part before '/'.
TEST_F(ProcessadorTest, ReceivedFileActionsStoreTheValueAndAnswerWithTheMajorType) {
    const int recebe = acao(QStringLiteral("R_B"), QStringLiteral("FOTO"));
    const int envia = acao(QStringLiteral("E_B"), QStringLiteral("IMAGEM"));
    struct Caso {
        const char* mensagem;
        const char* mime;
        const char* resposta;
        const char* tipo;
        // Built now with `arg(recebe)`, which fills the lowest placeholder %1 with the action's
        // Ordem and leaves %2, which becomes the lowest and is filled with the queue row through
        // `arg(linha)` in the loop.
        QString chamada;
    } casos[] = {
        {"FOTO#123", "image/jpeg", "Foto gravada", "image",
         QStringLiteral("Gravar_Base64_Receber %2 %1 image/jpeg").arg(recebe)},
        {"FOTO#9", "application/pdf", "Foto gravada", "application",
         QStringLiteral("Gravar_Base64_Receber %2 %1 application/pdf").arg(recebe)},
        {"IMAGEM#5", "image/png", "Imagem recebida", "image",
         QStringLiteral("Retorna_Resposta_Base64_Enviar %2 %1").arg(envia)},
        {"IMAGEM#5", "audio/ogg", "", "audio", QString()},
    };
    for (const auto& c : casos) {
        // Cleared so each case compares only its own calls.
        arquivosTelas.chamadas.clear();
        // The rotina "base64" marks a file row; the staging row below is inserted under the same
        // queue Ordem.
        const QString linha = recebida(QString::fromUtf8(c.mensagem), QStringLiteral("5582999990001@c.us"),
                                       QStringLiteral("1"), 1, QStringLiteral("base64"));
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, "
                                             "Tipo, Nome, Arquivo) Values (:o, :t, 'undefined', 'AAAA')"),
                              {{"o", linha}, {"t", QString::fromUtf8(c.mime)}});
        tipo.clear();
        EXPECT_EQ(processador.Processar_Interpretar_Enviar(QStringLiteral("1"), QString::fromUtf8(c.mensagem),
                                                           QStringLiteral("5582999990001"), linha, tipo),
                  QString::fromUtf8(c.resposta));
        EXPECT_EQ(tipo, QString::fromUtf8(c.tipo));
        EXPECT_EQ(arquivosTelas.chamadas, c.chamada.isEmpty() ? QStringList() : QStringList{c.chamada.arg(linha)});
        // The answer is written back to Resposta, and Filtro holds the value that
        // ComandoRecebido::separar takes from the message, such as "123" for "FOTO#123".
        EXPECT_EQ(coluna(linha, QStringLiteral("Resposta")).toString(), QString::fromUtf8(c.resposta));
        EXPECT_EQ(coluna(linha, QStringLiteral("Filtro")).toString(),
                  ComandoRecebido::separar(QString::fromUtf8(c.mensagem)).valor);
    }
    // A staging row whose type cannot be split: the error reaches the dispatcher, the value is already stored.
    const QString ruim = recebida(QStringLiteral("FOTO#1"), QStringLiteral("5582999990001@c.us"), QStringLiteral("1"),
                                  1, QStringLiteral("base64"));
    // 'imagem' has no '/', so Retorna_Dados_Fila_Base64 throws.
    executar(
        QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, Tipo, Nome, Arquivo) "
                       "Values (%1, 'imagem', 'x', 'AAAA')")
            .arg(ruim));
    EXPECT_THROW(processador.Processar_Interpretar_Enviar(QStringLiteral("1"), QStringLiteral("FOTO#1"),
                                                          QStringLiteral("5582999990001"), ruim, tipo),
                 Erro);
    // The throw comes before the answer is written, so Resposta stays null.
    EXPECT_TRUE(coluna(ruim, QStringLiteral("Resposta")).isNull());
}

TEST_F(ProcessadorTest, ALookupFailureIsLoggedAndAnswersNothing) {
    // Renaming the command table makes the command lookup fail inside the processor.
    executar(QStringLiteral("Alter Table QN_Principal.QN_Whatsapp_Acao_Comando Rename To Comando_Guardado"));
    EXPECT_EQ(responder(QStringLiteral("FOTO#12")), QString());
    // The processor catches the failure, answers with an empty string and writes one log row whose
    // session is "1", whose message is "#12" and whose error begins with the function name.
    ASSERT_EQ(log().size(), 1);
    EXPECT_TRUE(
        log()[0].startsWith(QStringLiteral("1|#12|Erro na função: 'Processar_Interpretar_Enviar'no such table")))
        << log()[0].toStdString();
    ASSERT_EQ(atividade.linhas.size(), 1);
    EXPECT_TRUE(atividade.linhas[0].startsWith(QStringLiteral("Erro: no such table")));
}

TEST_F(ProcessadorTest, HostileMessagesAreTextNotSql) {
    executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values (%1, "
                            "'ok')")
                 .arg(acao(QStringLiteral("T"), QStringLiteral("O'NEIL"))));
    // 100000 'x', then the UTF-8 bytes of an emoji (four bytes), a NUL and a quote; the explicit
    // length 6 keeps the NUL, which would otherwise end the C string.
    const QString longa = QStringLiteral("O'NEIL#") + QString(100000, QLatin1Char('x')) + QString::fromUtf8("😀\0'", 6);
    const QString resposta = responder(longa);
    EXPECT_TRUE(resposta.startsWith(QStringLiteral("Resp. a solicitação \"O'NEIL#xxx")));
    EXPECT_TRUE(resposta.endsWith(QStringLiteral("\"\n\nok")));
    // The SQL-looking text is only a command name that matches nothing, so the answer is empty;
    // the count of 1 shows the action table is unchanged.
    EXPECT_EQ(responder(QStringLiteral("x'; Delete From QN_Principal.QN_Whatsapp_Acao; --#1")), QString());
    EXPECT_EQ(inst.valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Acao")).toInt(), 1);
}

} // namespace
