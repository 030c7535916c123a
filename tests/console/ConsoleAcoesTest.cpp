/*
 * Tests the console window's actions against a service running on a test database. It covers
 * keyboard shortcuts, hiding and showing with or without a system tray, the activity log, the
 * internet indicator, and the error list with its paging. It also covers the due-rows view, retry,
 * discard, emptying the queue and the start-with-the-system entry. Each test gets a ConsoleTeste
 * with its window shown. Rows are queued through the service helper, altered by SQL, and reach the
 * window through the service's signals or a tick, so the window sees the same data the service
 * reads.
 */
#include "console/AbaContatos.h"
#include "console/ConsoleTeste.h"
#include "console/PainelTeste.h"
#include "platform/InicioAutomatico.h"
#include "queue/EstadoFila.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct ConsoleAcoesTest : ::testing::Test {
    teste::ConsoleTeste c;
    // Shown so key events and visibility checks act on a real window.
    void SetUp() override { c.janela.show(); }

    // `n` queued rows failed after their attempts ran out; the error list shows them.
    QStringList falhas(int n) {
        QStringList ordens;
        for (int i = 0; i < n; ++i) {
            const QString o =
                c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("55829%1@c.us").arg(i, 8, 10, QLatin1Char('0')),
                               QStringLiteral("m"));
            // Setting Erro and three spent attempts turns the queued row into a listed failure.
            c.s.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Erro = 'Erro %1', "
                                                     "Tentativas_Envio = 3 Where Ordem = %2")
                                          .arg(i)
                                          .arg(o));
            ordens << o;
        }
        // The list is refreshed by emitting the service's own signal with a fresh read of the
        // store.
        Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
        return ordens;
    }
    // The selection is cleared first, and each given index selects its whole row.
    void selecionar(std::initializer_list<int> linhas) {
        QTableView* grade = c.janela.DBGridErros();
        grade->clearSelection();
        for (int l : linhas)
            grade->selectionModel()->select(grade->model()->index(l, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Ctrl+T toggles the manual test button from any focused control, with or without Shift, and T
// alone does nothing. Ctrl+Alt+R with no report repository wired writes one activity line. It also
// logs the failure under the handler name FormKeyDown, with the message joined to it without a
// space.
TEST_F(ConsoleAcoesTest, CtrlTAndCtrlRWorkFromAnyControlWithOtherModifiersHeld) {
    QPushButton* botao = c.janela.BtnTesteManual();
    ASSERT_FALSE(botao->isVisibleTo(&c.janela));
    QTest::keyClick(c.janela.MmLog(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(botao->isVisibleTo(&c.janela));
    QTest::keyClick(c.janela.DBGridErros(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(botao->isVisibleTo(&c.janela));
    QTest::keyClick(c.janela.MmLog(), Qt::Key_T); // without Ctrl it is a letter
    EXPECT_FALSE(botao->isVisibleTo(&c.janela));

    // No report repository is wired: the failure is logged as the handler logs any step's failure.
    c.s.atividade.linhas.clear();
    QTest::keyClick(c.janela.LblStatusAutoEnvio(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(c.s.atividade.linhas.size(), 1);
    EXPECT_TRUE(c.s.atividade.linhas[0].startsWith(QStringLiteral("Erro: o repositório de relatórios")));
    EXPECT_TRUE(c.log().startsWith(QStringLiteral("Erro na procedure 'FormKeyDown'o repositório")))
        << c.log().toStdString();
}

// Ctrl+R calls the wired repository once and appends the text it returns to the log view. A
// repository that throws Erro is logged as any handler failure is.
TEST_F(ConsoleAcoesTest, CtrlRRunsTheWiredRepositoryAndShowsItsFailureText) {
    int chamadas = 0;
    c.s.servico->definirRepositorioRelatorios([&] {
        ++chamadas;
        return QStringLiteral("Não foi possível abrir o explorador");
    });
    c.janela.OcultarAplicativo();
    QTest::keyClick(c.janela.MmLog(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().endsWith(QStringLiteral("Não foi possível abrir o explorador")));
    EXPECT_TRUE(c.janela.isVisible());

    c.s.servico->definirRepositorioRelatorios([]() -> QString { throw Erro(QStringLiteral("sem direito")); });
    c.janela.AbrirRelatorios();
    EXPECT_TRUE(c.log().endsWith(QStringLiteral("Erro na procedure 'FormKeyDown'sem direito")));
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().endsWith(QStringLiteral("Erro: sem direito")));
}

// A probe tells whether a tray exists. Without one, hiding leaves the window visible and not
// minimised. Once the tray appears, acompanharBandeja shows the icon, and from then on every way
// of hiding and showing keeps the icon visible and never minimises. When the tray disappears while
// the window is hidden, the next acompanharBandeja shows the window again. Finalizar emits
// encerrarPrograma with exit code 0.
TEST_F(ConsoleAcoesTest, TheWindowAlwaysHasAWayBackWhenTheTrayComesLateOrGoes) {
    bool bandeja = false;
    c.janela.definirSondaBandeja([&] { return bandeja; });
    TfrmPrincipalTL& j = c.janela;
    // No tray yet: "Ocultar" leaves the window where the operator can reach it.
    j.BtnOcultar()->click();
    EXPECT_TRUE(j.isVisible());
    EXPECT_FALSE(j.isMinimized());
    // The tray appears after the program: the icon follows at the next look, and stays.
    bandeja = true;
    j.acompanharBandeja();
    ASSERT_TRUE(j.TrayIcon1()->isVisible());

    // Each pair is an action and the visibility expected after it. The list includes showing twice
    // in a row and a tray check while hidden, neither of which changes visibility.
    const std::pair<std::function<void()>, bool> passos[] = {
        {[&] { j.BtnOcultar()->click(); }, false},
        {[&] { j.acaoExibir()->trigger(); }, true},
        {[&] { j.OcultarAplicativo(); }, false},
        {[&] { j.acaoExibir()->trigger(); }, true},
        {[&] { j.acaoExibir()->trigger(); }, true},
        {[&] { j.BtnOcultar()->click(); }, false},
        {[&] { j.acompanharBandeja(); }, false},
        {[&] { Q_EMIT j.TrayIcon1()->activated(QSystemTrayIcon::DoubleClick); }, true},
    };
    int passo = 0;
    for (const auto& [acao, visivel] : passos) {
        acao();
        EXPECT_EQ(j.isVisible(), visivel) << "step " << passo;
        EXPECT_FALSE(j.isMinimized()) << "step " << passo;
        EXPECT_TRUE(j.TrayIcon1()->isVisible()) << "step " << passo;
        ++passo;
    }

    // The tray goes away while the window is hidden: the window comes back by itself.
    j.OcultarAplicativo();
    ASSERT_FALSE(j.isVisible());
    bandeja = false;
    j.acompanharBandeja();
    EXPECT_TRUE(j.isVisible());

    // The spy records the signal's arguments, so the exit code passed can be checked.
    QSignalSpy encerrar(&j, &TfrmPrincipalTL::encerrarPrograma);
    j.acaoFinalizar()->trigger();
    ASSERT_EQ(encerrar.count(), 1);
    EXPECT_EQ(encerrar[0][0].toInt(), 0);
}

// A line added to the registry appears at the end of the log view. internetAlterada switches the
// picture's tooltip. errosCarregados fills the error grid and sets the total label from the count
// it carries.
TEST_F(ConsoleAcoesTest, TheActivityLogTheInternetPictureAndTheErrorListFollowTheService) {
    c.s.registro.adicionar(QStringLiteral("linha de atividade"));
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().endsWith(QStringLiteral("linha de atividade")));

    Q_EMIT c.s.servico->internetAlterada(false);
    EXPECT_EQ(c.janela.imgInternet()->toolTip(), QStringLiteral("Sem internet"));
    Q_EMIT c.s.servico->internetAlterada(true);
    EXPECT_EQ(c.janela.imgInternet()->toolTip(), QStringLiteral("Com internet"));

    // The first value is the total shown in the label, and the rows follow, one field per column.
    Q_EMIT c.s.servico->errosCarregados(
        {2, {{"7", "Ana", "5582", "Erro 0", "Msg1"}, {"9", "Bia", "5583", "Erro 1", "Arq1"}}});
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("2"));
    EXPECT_EQ(c.janela.DBGridErros()->model()->index(1, 3).data().toString(), QStringLiteral("Erro 1"));
}

// With page size P, 2P + 3 failed rows are inserted. The label shows the full count, but the grid
// first loads only P. Each scroll to the bottom fetches a further page, so two fetches reach the
// total; four scrolls leave room, and canFetchMore is false at the end.
TEST_F(ConsoleAcoesTest, TheErrorListCountsEveryFailedRowAndReadsTheRestAsItIsScrolled) {
    const int falhas = 2 * ArmazemFila::kPaginaErros + 3;
    // The recursive query generates i from 1 to the count, so the rows' errors run "Erro 1" to
    // "Erro N", and the last row ends in the count.
    c.s.inst.conexao.executar(
        QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) "
                       "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Erro) "
                       "Select '1', '5582' || i, 'Erro ' || i From n")
            .arg(falhas));
    // Index 2 is the error list's tab, made current so the grid is on screen while it is scrolled.
    c.janela.abas()->setCurrentIndex(2);
    Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
    QTableView* grade = c.janela.DBGridErros();
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QString::number(falhas));
    EXPECT_EQ(grade->model()->rowCount(), ArmazemFila::kPaginaErros);
    for (int i = 0; i < 4; ++i) {
        grade->scrollToBottom();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(grade->model()->rowCount(), falhas);
    EXPECT_FALSE(grade->model()->canFetchMore({}));
    EXPECT_EQ(grade->model()->index(falhas - 1, 3).data().toString(), QStringLiteral("Erro %1").arg(falhas));
}

// Due rows are read for the view at each tick only while the window is visible and the queue tab,
// index 0, is current. Otherwise the view keeps what it last showed.
TEST_F(ConsoleAcoesTest, DueRowsAreReadForTheViewOnlyWhileTheWindowShowsItsTab) {
    c.janela.hide();
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582911112222@c.us"), QStringLiteral("oculta"));
    c.s.tick();
    EXPECT_EQ(c.janela.DBGridFila()->model()->rowCount(), 0);
    EXPECT_EQ(c.janela.campoProximo(QStringLiteral("Fone_Contato"))->text(), QString());

    c.janela.show();
    c.s.inst.relogio.avancar(60 * 60 * 1000); // past the session's pause after the first send
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582933334444@c.us"), QStringLiteral("visível"));
    c.s.tick();
    ASSERT_EQ(c.janela.DBGridFila()->model()->rowCount(), 1);
    EXPECT_EQ(c.janela.DBGridFila()->model()->index(0, 2).data().toString(), QStringLiteral("5582933334444@c.us"));
    EXPECT_EQ(c.janela.campoProximo(QStringLiteral("Fone_Contato"))->text(), QStringLiteral("5582933334444@c.us"));
    EXPECT_EQ(c.janela.MmMensagemProximo()->toPlainText(), QStringLiteral("visível"));

    // Another tab in front: the view keeps what it showed and nothing is read for it.
    c.janela.abas()->setCurrentIndex(2);
    // Every later row is also preceded by an hour on the test clock, so it is due at its tick.
    c.s.inst.relogio.avancar(60 * 60 * 1000);
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582955556666@c.us"), QStringLiteral("atrás"));
    c.s.tick();
    EXPECT_EQ(c.janela.campoProximo(QStringLiteral("Fone_Contato"))->text(), QStringLiteral("5582933334444@c.us"));
    c.janela.abas()->setCurrentIndex(0);
    c.s.inst.relogio.avancar(60 * 60 * 1000);
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582977778888@c.us"), QStringLiteral("de volta"));
    c.s.tick();
    EXPECT_EQ(c.janela.MmMensagemProximo()->toPlainText(), QStringLiteral("de volta"));
}

// A row failed for want of an answer ("pode ter sido entregue") and put back may have reached the phone after all:
// both grids show what the phone reported through the webhook.
TEST_F(ConsoleAcoesTest, BothGridsShowWhenTheRowWasDeliveredAndRead) {
    // The delivery and read times are set on a failed row. The error grid shows them in columns 5
    // and 6 as day/month/year with seconds. The due-row grid shows them in columns 8 and 9, with
    // the read time empty until set.
    const QString falha =
        c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000001@c.us"), QStringLiteral("f"));
    c.s.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Erro = 'Erro tempo esgotado', "
                                             "Data_Entregue = '2026-12-14 10:00:01.000', Data_Lida = "
                                             "'2026-12-14 10:05:00.000' Where Ordem = ") +
                              falha);
    Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
    const QAbstractItemModel* erros = c.janela.DBGridErros()->model();
    ASSERT_EQ(erros->rowCount(), 1);
    EXPECT_EQ(erros->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Entregue"));
    EXPECT_EQ(erros->index(0, 5).data().toString(), QStringLiteral("14/12/2026 10:00:01"));
    EXPECT_EQ(erros->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Lida"));
    EXPECT_EQ(erros->index(0, 6).data().toString(), QStringLiteral("14/12/2026 10:05:00"));

    const QString devida =
        c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000002@c.us"), QStringLiteral("de novo"));
    c.s.inst.conexao.executar(
        QStringLiteral(
            "Update QN_Principal.QN_Whatsapp_Fila Set Data_Entregue = '2026-12-14 09:00:00.000' Where Ordem = ") +
        devida);
    c.s.tick();
    const QAbstractItemModel* fila = c.janela.DBGridFila()->model();
    ASSERT_EQ(fila->rowCount(), 1);
    EXPECT_EQ(fila->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Entregue"));
    EXPECT_EQ(fila->index(0, 8).data().toString(), QStringLiteral("14/12/2026 09:00:00"));
    EXPECT_EQ(fila->index(0, 9).data().toString(), QString()); // not read yet
}

// Retry clears Erro and resets Tentativas_Envio to 0 on each selected row, without asking when few
// are selected, then logs the count and reloads the list. Worked: of three failures, rows 0 and 2
// are retried, leaving a total of 1 and the former row 1.
TEST_F(ConsoleAcoesTest, RetryPutsEverySelectedFailedRowBackAndRefreshesTheList) {
    falhas(3);
    QTableView* grade = c.janela.DBGridErros();
    ASSERT_EQ(grade->model()->rowCount(), 3);
    selecionar({0, 2});
    const QString a = grade->model()->index(0, 0).data().toString(), b = grade->model()->index(2, 0).data().toString();

    const int perguntas = c.s.avisos.textos.size();
    c.janela.BtnTentarReenvio()->click();
    EXPECT_EQ(c.s.avisos.textos.size(), perguntas) << "a handful is put back without a question";
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().contains(QStringLiteral("devolvidas à fila para novo envio: 2")));
    for (const QString& o : {a, b}) {
        EXPECT_TRUE(c.s.coluna(o, QStringLiteral("Erro")).isNull()) << o.toStdString();
        EXPECT_EQ(c.s.coluna(o, QStringLiteral("Tentativas_Envio")).toInt(), 0);
    }
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("1"));
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_NE(grade->model()->index(0, 0).data().toString(), a);

    // Nothing selected: the update has no row and fails as the handler's failures are told.
    grade->clearSelection();
    // Selection and current index are both cleared so that no row at all is chosen.
    grade->setCurrentIndex({});
    c.janela.BtnTentarReenvio()->click();
    // The failure shows in the log view, and the log names the handler Button8Click.
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().contains(QStringLiteral(" erro ao enviar: nenhum registro")));
    EXPECT_TRUE(c.log().contains(QStringLiteral("Erro na procedure 'Button8Click'nenhum registro")));
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("1"));
}

// Above kReenvioSemPergunta selected rows a question with the count is asked, and No changes
// nothing. Yes resets every selected row; the row count exceeds kLote. The progress dialog named
// progressoReenvio ends at the selected count, hidden.
TEST_F(ConsoleAcoesTest, ManySelectedRowsGoBackAfterAQuestionWithProgress) {
    const QStringList ordens = falhas(OperacoesConsole::kLote + 7);
    QTableView* grade = c.janela.DBGridErros();
    grade->selectAll();
    const qsizetype selecionadas = grade->selectionModel()->selectedRows().size();
    ASSERT_GT(selecionadas, TfrmPrincipalTL::kReenvioSemPergunta);

    c.s.avisos.resposta = false;
    c.janela.BtnTentarReenvio()->click();
    EXPECT_EQ(c.s.avisos.textos.last(),
              QStringLiteral("Tentar reenviar as %1 mensagens selecionadas?").arg(selecionadas));
    // contar counts the queue rows matching the given condition.
    EXPECT_EQ(c.contar(QStringLiteral("Erro Is Null")), 0);

    c.s.avisos.resposta = true;
    c.janela.BtnTentarReenvio()->click();
    EXPECT_EQ(c.contar(QStringLiteral("Erro Is Null and Tentativas_Envio = 0")), selecionadas);
    auto* progresso = c.janela.findChild<QProgressDialog*>(QStringLiteral("progressoReenvio"));
    ASSERT_NE(progresso, nullptr);
    EXPECT_EQ(progresso->maximum(), selecionadas);
    EXPECT_EQ(progresso->value(), selecionadas);
    EXPECT_FALSE(progresso->isVisible());
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QString::number(ordens.size() - selecionadas));
}

// Discard asks with No as the default, and No leaves the total at 3. Yes takes the row off the
// list but keeps its Erro text, and the status reader counts it apart as discarded. A later tick
// does not send it.
TEST_F(ConsoleAcoesTest, DiscardedFailuresLeaveTheListKeepTheirReasonAndAreCountedApart) {
    falhas(3);
    QTableView* grade = c.janela.DBGridErros();
    const QString descartada = grade->model()->index(1, 0).data().toString();
    selecionar({1});

    c.s.avisos.resposta = false;
    c.janela.BtnDescartar()->click();
    EXPECT_EQ(c.s.avisos.padroes.back(), Avisos::Padrao::Nao);
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("3"));

    c.s.avisos.resposta = true;
    c.janela.BtnDescartar()->click();
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("2"));
    ASSERT_EQ(grade->model()->rowCount(), 2);
    for (int l = 0; l < 2; ++l)
        EXPECT_NE(grade->model()->index(l, 0).data().toString(), descartada);
    EXPECT_EQ(c.s.coluna(descartada, QStringLiteral("Erro")).toString(), QStringLiteral("Erro 1"));
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().contains(QStringLiteral("Falhas descartadas da lista de erros: 1")));
    // Read again from the table, as the service and the status command read it.
    EXPECT_EQ(c.s.servico->armazem().Carregar_Erros().total, 2);
    // EstadoFila reads its summary from the same connection the service uses.
    const ResumoFila resumo = EstadoFila(c.s.inst.conexao).ler();
    EXPECT_EQ(resumo.linhas.falhas, 2);
    EXPECT_EQ(resumo.linhas.descartadas, 1);
    EXPECT_EQ(resumo.linhas.enviadas, 0);
    c.s.tick();
    EXPECT_TRUE(c.s.coluna(descartada, QStringLiteral("Data_Enviado")).isNull());
}

// Emptying asks a question with the row count in its text, the title "Atenção!" and No as default.
// No keeps both rows; Yes deletes them and logs how many went.
TEST_F(ConsoleAcoesTest, EmptyingTheQueueNamesTheRowsDefaultsToNoAndLogsWhatWent) {
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000001@c.us"), QStringLiteral("m"));
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000002@c.us"), QStringLiteral("m"));
    c.s.avisos.resposta = false;
    c.janela.BtnApagarFila()->click();
    EXPECT_TRUE(
        c.s.avisos.textos.last().startsWith(QStringLiteral("Apagar todas as linhas da fila (2), as já enviadas")))
        << c.s.avisos.textos.last().toStdString();
    EXPECT_EQ(c.s.avisos.titulos.last(), QStringLiteral("Atenção!"));
    EXPECT_EQ(c.s.avisos.padroes.back(), Avisos::Padrao::Nao);
    EXPECT_EQ(c.contar(), 2);
    c.s.avisos.resposta = true;
    c.janela.BtnApagarFila()->click();
    EXPECT_EQ(c.contar(), 0);
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().endsWith(QStringLiteral("Fila apagada, linhas excluídas: 2")));
}

// Colocar writes the autostart entry, which carries the absolute settings path, and shows "Valor
// Gravado!". Tirar removes it and shows "Valor Excluido!" even when nothing is left. When the
// entry cannot be written, no box is added (caixas + 3 counts the three earlier ones) and the
// failure is logged under BitBtn3Click.
TEST_F(ConsoleAcoesTest, StartWithTheSystemIsWrittenAndRemovedAndItsFailuresAreLoggedWithoutABox) {
    const int caixas = c.s.avisos.textos.size();
    c.janela.BtnColocar()->click();
    EXPECT_EQ(c.s.avisos.textos.mid(caixas), QStringList{QStringLiteral("Valor Gravado!")});
    EXPECT_TRUE(QFile::exists(InicioAutomatico::local()));
    {
        QFile entrada(InicioAutomatico::local());
        ASSERT_TRUE(entrada.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(entrada.readAll())
                        .contains(QStringLiteral("VODUDA_TALVORA_SETTINGS=") +
                                  QFileInfo(c.s.config.arquivo).absoluteFilePath()))
            << "the entry starts the program with the settings file it runs with";
    }
    c.janela.BtnTirar()->click();
    c.janela.BtnTirar()->click(); // nothing left to remove: still told
    EXPECT_EQ(c.s.avisos.textos.mid(caixas + 1),
              (QStringList{QStringLiteral("Valor Excluido!"), QStringLiteral("Valor Excluido!")}));
    EXPECT_FALSE(QFile::exists(InicioAutomatico::local()));

    // The configuration folder is a file: the entry cannot be written.
    ASSERT_TRUE(QDir(c.home.filePath(QStringLiteral(".config"))).removeRecursively());
    QFile bloqueio(c.home.filePath(QStringLiteral(".config")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    c.janela.BtnColocar()->click();
    EXPECT_EQ(c.s.avisos.textos.size(), caixas + 3);
    EXPECT_TRUE(c.log().contains(QStringLiteral("Erro na procedure 'BitBtn3Click'Não foi possível")))
        << c.log().toStdString();
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().contains(QStringLiteral("Erro: Não foi possível")));
}

} // namespace
