/*
 * Tests ArmazemFila against the embedded database that teste::BancoFila prepares. It covers
 * marking rows sent, failed or disregarded, storing a reply, writing log rows, listing failed rows
 * in pages, and creating the first session. Rows are added with novaLinha and read back with
 * coluna, inst.valor and linhasLog, and esconderTabela makes a table unreachable so failures can
 * be provoked. A failed marking leaves a log row in QN_Whatsapp_Log and a line in atividade.
 * Carregar_Erros and GarantirSessaoInicial instead pass their failure on as Erro.
 */
#include "BancoFila.h"

#include "comum/Erro.h"
#include "support/RastreioSql.h"

#include <functional>

using namespace talvora;

namespace {

struct ArmazemFilaTest : teste::BancoFila {
    // Built with no session filter, so Carregar_Erros on this store sees rows of every session.
    ArmazemFila armazem{inst.conexao, registro, gerais};
};

// Only the given row gets Data_Enviado, and nothing is deleted.
TEST_F(ArmazemFilaTest, RemoverDaFilaMarksTheRowSentAtTheServerTime) {
    const QString linha = novaLinha({{"Fone_Contato", "5582999990000@c.us"}, {"Rotina_Origem", "Msg1"}});
    const QString outra = novaLinha({{"Fone_Contato", "5582999990001@c.us"}, {"Rotina_Origem", "Msg1"}});
    // Fixes the clock the store reads, so 9:30:15.250 must be stored as the text "2026-03-02
    // 09:30:15.250", milliseconds included.
    inst.relogio.definir(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15, 250)));
    armazem.RemoverDaFila(linha);
    EXPECT_EQ(coluna(linha, "Data_Enviado").toString(), QStringLiteral("2026-03-02 09:30:15.250"));
    EXPECT_TRUE(coluna(outra, "Data_Enviado").isNull());
    EXPECT_EQ(inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_Fila").toInt(), 2);
    EXPECT_TRUE(linhasLog().isEmpty());
}

// The embedded database keeps a text of any length: nothing is cut.
TEST_F(ArmazemFilaTest, RemoverDaFilaErroStoresTheTextAsItIs) {
    const QString linha = novaLinha({{"Rotina_Origem", "Msg1"}});
    // Quotes and an Update statement inside the text must reach the column unchanged, along with
    // 5000 more characters.
    const QString texto = QStringLiteral("Erro 'x'; Update QN_Principal.QN_Whatsapp_Fila Set Erro = '' --") +
                          QString(5000, QLatin1Char('x'));
    EXPECT_TRUE(armazem.RemoverDaFila_Erro(linha, texto));
    EXPECT_EQ(coluna(linha, "Erro").toString(), texto);
    // Recording a failure does not mark the row sent.
    EXPECT_TRUE(coluna(linha, "Data_Enviado").isNull());
}

// The reply's value is everything after its first '#', or the whole text when there is none;
// "S#linha 1#linha 2" gives "linha 1#linha 2". The type chooses the caller's code: A, L, C and S
// give Arq1, Loc1, Cont1 and Scp1. Any other type, including lowercase "l", leaves the code as it
// was. Only L and C also store their code in Rotina_Origem.
TEST_F(ArmazemFilaTest, GravarRetornoFilaStoresTheValueAndGivesTheNewCode) {
    struct Caso {
        const char* retorno;
        const char* tipo;
        const char* valor;
        const char* codigoChamador;
        const char* codigoGravado; // nullptr: the stored code stays NULL
    } casos[] = {
        {"A#/dados/nota 1.pdf", "A", "/dados/nota 1.pdf", "Arq1", nullptr},
        {"/dados/nota.pdf", "A", "/dados/nota.pdf", "Arq1", nullptr},
        {"L#Loja Centro", "L", "Loja Centro", "Loc1", "Loc1"},
        {"C#Maria", "C", "Maria", "Cont1", "Cont1"},
        {"S#linha 1#linha 2", "S", "linha 1#linha 2", "Scp1", nullptr},
        {"Olá, seu pedido saiu", "T", "Olá, seu pedido saiu", "inicial", nullptr},
        {"R#abc", "R", "abc", "inicial", nullptr},
        {"L#x", "l", "x", "inicial", nullptr},
        {"#", "T", "", "inicial", nullptr},
    };
    for (const auto& c : casos) {
        // Each case gets a fresh row, so a case never sees the previous case's Resposta or
        // Rotina_Origem.
        const QString linha = novaLinha({{"Interpretar", 1}, {"Mensagem", "cmd#1"}});
        QString rotina = QStringLiteral("inicial");
        QString valor = QStringLiteral("antigo");
        // rotina and valor are filled in by the call. "inicial" shows when the type leaves the
        // code alone, and "antigo" shows that the value is always overwritten.
        armazem.Gravar_Retorno_Fila(linha, QString::fromUtf8(c.retorno), QLatin1String(c.tipo), rotina, valor);
        EXPECT_EQ(valor, QString::fromUtf8(c.valor)) << c.retorno;
        EXPECT_EQ(rotina, QLatin1String(c.codigoChamador)) << c.retorno;
        EXPECT_EQ(coluna(linha, "Resposta").toString(), QString::fromUtf8(c.valor)) << c.retorno;
        const QVariant gravado = coluna(linha, "Rotina_Origem");
        EXPECT_EQ(gravado.isNull() ? QString() : gravado.toString(),
                  c.codigoGravado ? QLatin1String(c.codigoGravado) : QString())
            << c.retorno;
    }
    EXPECT_TRUE(linhasLog().isEmpty());
}

TEST_F(ArmazemFilaTest, DesconsiderarFilaMarksTheRowMinusOneAndLeavesItUnscheduled) {
    const QString linha = novaLinha({{"Interpretar", 1}, {"Data_Agendado", QVariant()}, {"Mensagem", "oi"}});
    armazem.Desconsiderar_Fila(linha);
    // The mark is stored as the text '-1' in Rotina_Origem, and this row is the only one in the
    // table.
    EXPECT_EQ(
        inst.valor("Select Rotina_Origem From QN_Principal.QN_Whatsapp_Fila Where Rotina_Origem = '-1'").toString(),
        QStringLiteral("-1"));
    // Disregarding neither schedules the row nor marks it sent.
    EXPECT_TRUE(coluna(linha, "Data_Agendado").isNull());
    EXPECT_TRUE(coluna(linha, "Data_Enviado").isNull());
}

TEST_F(ArmazemFilaTest, MarkingFailuresAreLoggedWithTheirPrefixAndTheRowStaysAsItWas) {
    QString rotina, valor;
    const struct {
        const char* prefixo;
        // Each operation runs against the unreachable queue table and must leave one activity line
        // and one log row.
        std::function<void(ArmazemFila&)> operacao;
    } casos[] = {
        {"Erro na função: 'RemoverDaFila'", [](ArmazemFila& a) { a.RemoverDaFila("1"); }},
        {"Erro na função: 'RemoverDaFila_Erro'",
         [](ArmazemFila& a) { EXPECT_FALSE(a.RemoverDaFila_Erro("1", "Erro ")); }},
        {"Erro na procedure 'Gravar_Retorno_Fila'",
         [&](ArmazemFila& a) { a.Gravar_Retorno_Fila("1", "L#x", "L", rotina, valor); }},
        {"Erro na procedure 'Desconsiderar_Fila'", [](ArmazemFila& a) { a.Desconsiderar_Fila("1"); }},
    };
    // Only the queue table is hidden. The log table stays writable, so each failure can still be
    // logged.
    esconderTabela(QStringLiteral("QN_Whatsapp_Fila"));
    for (const auto& c : casos) {
        atividade.linhas.clear();
        // Empties the log between cases, so linhasLog holds only this case's row.
        inst.conexao.executar(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Log"));
        c.operacao(armazem);
        ASSERT_EQ(atividade.linhas.size(), 1) << c.prefixo;
        // The activity line is "Erro: " followed by the database's message. The message alone is
        // compared with the log row.
        const QString mensagem = atividade.linhas.first().mid(QStringLiteral("Erro: ").size());
        EXPECT_TRUE(atividade.linhas.first().startsWith(QStringLiteral("Erro: ")));
        EXPECT_TRUE(mensagem.contains(QLatin1String("no such table"))) << mensagem.toStdString();
        // The log row has empty order and message fields. Its error is the routine's prefix joined
        // directly to the database message, with no separator.
        EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("||") + QString::fromUtf8(c.prefixo) + mensagem});
    }
}

TEST_F(ArmazemFilaTest, AKeyThatIsNoNumberIsRefusedAndLogged) {
    const QString linha = novaLinha({{"Rotina_Origem", "Msg1"}});
    // A key with SQL appended is refused before any update, so the real row stays unsent.
    armazem.RemoverDaFila(linha + QStringLiteral(" or 1 = 1"));
    EXPECT_TRUE(coluna(linha, "Data_Enviado").isNull());
    ASSERT_EQ(linhasLog().size(), 1);
    // The refusal is logged like any marking failure, with the RemoverDaFila prefix followed by
    // "Ordem inválida".
    EXPECT_TRUE(linhasLog().first().startsWith(QStringLiteral("||Erro na função: 'RemoverDaFila'Ordem inválida")));
    EXPECT_EQ(atividade.linhas.size(), 1);
}

TEST_F(ArmazemFilaTest, GravarLogKeepsLongTextsWhole) {
    // The error is well over 400 characters and must be stored uncut, like the quotes and emoji in
    // the message.
    const QString erro = QStringLiteral("Erro na procedure: 'Chama_Fila'") + QString(400, QLatin1Char('x'));
    armazem.GravarLog(QStringLiteral("2"), QStringLiteral("Olá 'cliente' 😀"), erro);
    EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("2|Olá 'cliente' 😀|") + erro});
    // Data_Hora is filled in by the store, not by the caller.
    EXPECT_FALSE(inst.valor("Select Data_Hora From QN_Principal.QN_Whatsapp_Log").isNull());
}

TEST_F(ArmazemFilaTest, AFailedLogInsertIsRetriedOnceWithItsOwnMessage) {
    // The trigger aborts only inserts whose Erro is 'recusar'. The retry carries a different Erro
    // and gets through.
    inst.conexao.executar(QStringLiteral("Create Trigger QN_Principal.RecusaLog Before Insert On QN_Whatsapp_Log "
                                         "When New.Erro = 'recusar' Begin Select Raise(Abort, 'log recusado'); End"));
    armazem.GravarLog(QStringLiteral("3"), QStringLiteral("msg"), QStringLiteral("recusar"));
    ASSERT_EQ(atividade.linhas.size(), 1);
    const QString mensagem = atividade.linhas.first().mid(QStringLiteral("Erro: ").size());
    EXPECT_TRUE(mensagem.contains(QLatin1String("log recusado")));
    // The retry keeps the order and message and replaces the error with the GravarLog prefix plus
    // the first failure's message.
    EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("3|msg|Erro na função: 'GravarLog'") + mensagem});
}

TEST_F(ArmazemFilaTest, WhenTheRetryFailsTooBothFailuresBecomeActivityLines) {
    // With the log table gone, both the first insert and the retry fail. GravarLog returns without
    // throwing.
    esconderTabela(QStringLiteral("QN_Whatsapp_Log"));
    armazem.GravarLog(QString(), QString(), QStringLiteral("Erro x"));
    ASSERT_EQ(atividade.linhas.size(), 2);
    for (const QString& linha : atividade.linhas)
        EXPECT_TRUE(linha.startsWith(QStringLiteral("Erro: ")) && linha.contains(QLatin1String("no such table")))
            << linha.toStdString();
}

TEST_F(ArmazemFilaTest, CarregarErrosListsEveryFailedRowNotSent) {
    // A failed row is one whose Erro has more than blanks and whose Data_Enviado is empty. "Erro "
    // with a trailing blank counts. Empty, NULL, blank-only and sent rows do not count.
    const QString erro0 = novaLinha({{"Erro", "Erro 0"},
                                     {"Data_Entregue", "2026-12-14 10:00:01.000"},
                                     {"Nome_Contato", "Ana"},
                                     {"Fone_Contato", "5582@c.us"},
                                     {"Rotina_Origem", "Msg1"},
                                     {"ID_Sessao", "1"}});
    const QString erroVazio = novaLinha({{"Erro", "Erro "}, {"ID_Sessao", "2"}});
    const QString enviadoVazio = novaLinha({{"Erro", "Erro 500"}, {"Data_Enviado", ""}, {"ID_Sessao", "2"}});
    // SQL Server reads blanks as empty: not sent, and no error.
    const QString enviadoBrancos = novaLinha({{"Erro", "Erro 0"}, {"Data_Enviado", "   "}, {"ID_Sessao", "3"}});
    novaLinha({{"Erro", ""}});
    novaLinha({{"Erro", QVariant()}});
    novaLinha({{"Erro", "   "}});
    novaLinha({{"Erro", "Erro 0"}, {"Data_Enviado", "2026-01-01 10:00:00.000"}});

    // The order within a page is not checked here, so the keys are sorted before comparing.
    const auto ordens = [](const QList<ErroFila>& erros) {
        QStringList r;
        for (const ErroFila& e : erros)
            r << e.Ordem;
        r.sort();
        return r;
    };
    const PaginaErros pagina = armazem.Carregar_Erros();
    const QList<ErroFila>& erros = pagina.linhas;
    EXPECT_EQ(pagina.total, 4);
    EXPECT_EQ(ordens(erros), (QStringList{erro0, erroVazio, enviadoVazio, enviadoBrancos}));
    for (const ErroFila& e : erros)
        if (e.Ordem == erro0) {
            EXPECT_EQ(e.Nome_Contato, QStringLiteral("Ana"));
            EXPECT_EQ(e.Fone_Contato, QStringLiteral("5582@c.us"));
            EXPECT_EQ(e.Erro, QStringLiteral("Erro 0"));
            EXPECT_EQ(e.Rotina_Origem, QStringLiteral("Msg1"));
            EXPECT_EQ(e.Data_Entregue, QDateTime(QDate(2026, 12, 14), QTime(10, 0, 1)));
            // Data_Lida was never set and reads as an invalid date.
            EXPECT_FALSE(e.Data_Lida.isValid());
        }

    struct Caso {
        const char* filtro;
        QStringList esperadas;
    } filtros[] = {
        {"2", {erroVazio, enviadoVazio}},
        {"1", {erro0}},
        {"0", {erro0, erroVazio, enviadoVazio, enviadoBrancos}},
        {"", {erro0, erroVazio, enviadoVazio, enviadoBrancos}},
        {"2' or '1' = '1", {}},
    };
    for (const auto& f : filtros) {
        // The filter is fixed when the store is built, so each filter gets a new store. "0" and an
        // empty filter list every session.
        ArmazemFila filtrado(inst.conexao, registro, gerais, FiltroSessao(QLatin1String(f.filtro)));
        const PaginaErros pagina = filtrado.Carregar_Erros();
        EXPECT_EQ(ordens(pagina.linhas), f.esperadas) << f.filtro;
        // The total counts only the filtered rows. A text carrying SQL matches no session and does
        // not widen the list.
        EXPECT_EQ(pagina.total, f.esperadas.size()) << f.filtro;
    }
}

// A long error list is read a page at a time, each page starting after the last row of the one before, through
// the index of failed rows in Ordem order: neither the whole queue nor every failed row is read or sorted.
TEST_F(ArmazemFilaTest, TheErrorListIsReadInPagesThroughItsIndex) {
    // falhas / 2 * 3 rows are inserted, and every third row (i % 3 = 0) has a NULL error, so
    // exactly falhas rows fail. falhas is even, so the division loses nothing.
    const int falhas = 2 * ArmazemFila::kPaginaErros + 8; // even: two of every three rows fail
    inst.conexao.executar(QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) "
                                         "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Erro) "
                                         "Select '1', '5582' || i, Case When i % 3 = 0 Then Null Else 'Erro ' || i "
                                         "End From n")
                              .arg(falhas / 2 * 3));
    const PaginaErros primeira = armazem.Carregar_Erros();
    // The first page holds kPaginaErros rows, while the total counts every failed row.
    ASSERT_EQ(primeira.total, falhas);
    QList<ErroFila> todas = primeira.linhas;
    EXPECT_EQ(todas.size(), ArmazemFila::kPaginaErros);
    QStringList paginas;
    {
        // Records the commands the connection runs, but only inside this block.
        teste::RastreioSql rastreio(inst.conexao);
        // Each call asks for the rows after the last Ordem seen. The kPaginaErros + 8 remaining
        // rows arrive as a full page, then 8 rows, then an empty page that ends the loop.
        for (QList<ErroFila> mais; !(mais = armazem.errosApos(todas.last().Ordem)).isEmpty();)
            todas += mais;
        paginas = rastreio.comandos;
    }
    ASSERT_EQ(todas.size(), falhas);
    EXPECT_EQ(paginas.size(), 3) << "two pages and the empty one after the last";
    // Ordem rises strictly across page boundaries, so no row is repeated or skipped.
    for (int i = 1; i < todas.size(); ++i)
        ASSERT_LT(todas[i - 1].Ordem.toLongLong(), todas[i].Ordem.toLongLong()) << i;
    EXPECT_EQ(todas.last().Erro, QStringLiteral("Erro %1").arg(todas.last().Ordem));

    // The plan of the first page's command shows how the database reads it.
    const QString plano = teste::planoConsulta(inst.conexao, paginas.first()).join(QLatin1Char('\n'));
    EXPECT_TRUE(plano.contains(QLatin1String("USING INDEX IX_QN_Whatsapp_Fila_ListaErros (Ordem>?)")))
        << plano.toStdString();
    // No temporary B-tree means the index alone gives the order, with no sort step.
    EXPECT_FALSE(plano.contains(QLatin1String("TEMP B-TREE"))) << plano.toStdString();

    // A key that is not a number is refused with Erro, not run.
    EXPECT_THROW(armazem.errosApos(QStringLiteral("7 or 1=1")), Erro);
}

TEST_F(ArmazemFilaTest, CarregarErrosPassesItsFailureOn) {
    esconderTabela(QStringLiteral("QN_Whatsapp_Fila"));
    EXPECT_THROW(armazem.Carregar_Erros(), Erro);
    // Unlike the markings, this failure leaves no activity line.
    EXPECT_TRUE(atividade.linhas.isEmpty());
}

// A row is inserted only when the table is empty: session '1' with a NULL Proximo_Envio.
TEST_F(ArmazemFilaTest, SessionBootstrapCreatesSessionOneOnlyInAnEmptyTable) {
    armazem.GarantirSessaoInicial();
    armazem.GarantirSessaoInicial();
    EXPECT_EQ(inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_IDS").toInt(), 1);
    EXPECT_EQ(inst.valor("Select ID_Sessao From QN_Principal.QN_Whatsapp_IDS").toString(), QStringLiteral("1"));
    EXPECT_TRUE(inst.valor("Select Proximo_Envio From QN_Principal.QN_Whatsapp_IDS").isNull());

    inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_IDS Set ID_Sessao = '7'"));
    // After renumbering to '7' there is still a single row. The check is for an empty table, not
    // for session '1'.
    armazem.GarantirSessaoInicial();
    EXPECT_EQ(inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_IDS").toInt(), 1);
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(ArmazemFilaTest, SessionBootstrapFailureShowsItsBoxAndReachesTheCaller) {
    esconderTabela(QStringLiteral("QN_Whatsapp_IDS"));
    try {
        armazem.GarantirSessaoInicial();
        FAIL() << "no error";
    } catch (const Erro& e) {
        // Exactly one box is shown, carrying the same message the caller receives, with "Erro: "
        // in front and the error icon.
        ASSERT_EQ(avisos.textos.size(), 1);
        EXPECT_EQ(avisos.textos.first(), QStringLiteral("Erro: ") + e.mensagem());
        EXPECT_EQ(avisos.icones.front(), Avisos::Icone::Erro);
    }
}

} // namespace
