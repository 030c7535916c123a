/*
 * Drives the main window reached as c.janela through widget calls and the embedded queue table,
 * checking what the operator sees. Each test starts with the window shown. Rows enter through
 * enfileirar and are changed directly in SQL through atualizar; then tick, signal emits or a show
 * make the window read them. Layout checks resize the window and pump the event loop with
 * processEvents before reading header section sizes, because tab switches and resizes are only
 * laid out once events run. Figures the window reads off its thread are awaited with
 * QTest::qWaitFor instead of being read at once.
 */
#include "console/AbaContatos.h"
#include "console/ConsoleTeste.h"
#include "console/GradeNovaTentativa.h"
#include "queue/EstadoFila.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The window fits the work: it can be resized and opens where it was left, its grids fill it, long texts read
// whole, and its header counts the queue as `status` does.
struct JanelaTrabalhoTest : ::testing::Test {
    teste::ConsoleTeste c;
    // Shown before each test so the window's layout and show handlers run as they do for the
    // operator. A later hide is what stores the size, as the first test relies on.
    void SetUp() override { c.janela.show(); }

    // Settings file under the test's home folder where the window's size is expected. The first
    // test asserts it exists after a hide, then blocks its folder.
    QString arquivoJanela() { return c.home.filePath(QStringLiteral(".config/voduda-talvora/janela.ini")); }
    // Changes one queue row by its Ordem with a raw SQL fragment. Both arguments are pasted into
    // the statement text, so string values must carry their own quotes, as 'Erro curto' does
    // below.
    void atualizar(const QString& condicao, const QString& ordem) {
        c.s.inst.conexao.executar(
            QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set %1 Where Ordem = %2").arg(condicao, ordem));
    }
};

TEST_F(JanelaTrabalhoTest, TheWindowIsResizedAndOpensAgainWithTheSizeItWasLeftWith) {
    TfrmPrincipalTL& j = c.janela;
    EXPECT_EQ(j.size(), QSize(717, 444)) << "nothing kept yet: the first size";
    // A maximum above the first size shows the window is not fixed at that size.
    EXPECT_GT(j.maximumWidth(), 717);
    EXPECT_GT(j.maximumHeight(), 444);
    j.resize(1024, 640);
    j.hide(); // to the tray, or closed: the size is kept
    ASSERT_TRUE(QFile::exists(arquivoJanela()));

    // A second window built on the same service, connection and settings reads the kept size when
    // it is built, before it is ever shown.
    TfrmPrincipalTL outra(*c.s.servico, c.operacoes, c.s.inst.conexao, c.s.registro, c.s.avisos, c.s.config);
    EXPECT_EQ(outra.size(), QSize(1024, 640));

    // Where it cannot be kept, the operator is told, once per attempt, and the window works on.
    ASSERT_TRUE(QDir(c.home.filePath(QStringLiteral(".config"))).removeRecursively());
    // With .config removed and a plain file put in its place, the settings folder cannot be
    // created, so the next save must fail.
    QFile bloqueio(c.home.filePath(QStringLiteral(".config")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // Cleared so that only the lines from this one show and hide cycle are counted.
    c.s.atividade.linhas.clear();
    j.show();
    j.hide();
    // Exactly one line for the failed save, not one per retry or per event.
    ASSERT_EQ(c.s.atividade.linhas.size(), 1);
    EXPECT_TRUE(c.s.atividade.linhas[0].startsWith(QStringLiteral("O tamanho da janela não foi guardado: ")))
        << c.s.atividade.linhas[0].toStdString();
}

TEST_F(JanelaTrabalhoTest, EveryGridFillsTheWindowItsLongTextColumnTakingTheRoomLeft) {
    TfrmPrincipalTL& j = c.janela;
    // Each grid is paired with the tab that must be current for its viewport to be laid out and
    // measured.
    const std::pair<int, QTableView*> grades[] = {{0, j.DBGridFila()},
                                                  {2, j.DBGridErros()},
                                                  {2, j.gradeNovaTentativa()->grade()},
                                                  {1, j.abaContatos()->DBGrid1()}};
    // Index of each grid's stretching column, in the same order as grades. For example column 3 of
    // DBGridErros is the one the final assertion expects to pass 500 px.
    const int elasticas[] = {7, 3, 1, 1};
    // Checked first at the first size and then at a larger one. The loop ends at 1200x800, which
    // the check after the loop relies on.
    for (int tamanho : {0, 1}) {
        j.resize(tamanho ? QSize(1200, 800) : QSize(717, 444));
        for (size_t g = 0; g < std::size(grades); ++g) {
            const auto [aba, grade] = grades[g];
            j.abas()->setCurrentIndex(aba);
            QCoreApplication::processEvents();
            const QHeaderView* titulos = grade->horizontalHeader();
            // Header length equal to viewport width means the columns neither leave a gap nor
            // overflow into scrolling.
            EXPECT_EQ(titulos->length(), grade->viewport()->width()) << grade->objectName().toStdString();
            for (int col = 0; col < titulos->count(); ++col) {
                // The stretching column is exempt from the hint check: it takes whatever room the
                // others leave.
                if (col == elasticas[g])
                    continue;
                EXPECT_GE(titulos->sectionSize(col), titulos->sectionSizeHint(col))
                    << grade->objectName().toStdString() << " column " << col << ": its title is cut";
            }
        }
    }
    // The wider window widened the long text, not the others.
    EXPECT_GT(j.DBGridErros()->horizontalHeader()->sectionSize(3), 500);
}

TEST_F(JanelaTrabalhoTest, ShortColumnsGrowToShowAWholeChatAddressLeavingTheMessageItsRoomAndKeepAWidthSetByHand) {
    const QString fone = QStringLiteral("5582900000001@c.us");
    c.s.enfileirar(QStringLiteral("Msg1"), fone, QStringLiteral("Oi"));
    QTableView* grade = c.janela.DBGridFila();
    QHeaderView* titulos = grade->horizontalHeader();
    // Located by its header title; if no column has that title it stays at -1 and the assert below
    // stops the test.
    int coluna = -1;
    for (int col = 0; col < titulos->count(); ++col)
        if (grade->model()->headerData(col, Qt::Horizontal).toString() == QStringLiteral("Fone Contato"))
            coluna = col;
    ASSERT_GE(coluna, 0);
    c.janela.abas()->setCurrentIndex(0);
    c.janela.resize(QSize(1200, 800));
    QCoreApplication::processEvents();
    // Shrunk by hand to 40 px, narrower than the address, so the tick that shows the row must
    // widen it.
    titulos->resizeSection(coluna, 40);
    c.s.tick();
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // The width must be at least the pixel advance of the whole address in the grid's own font.
    EXPECT_GE(titulos->sectionSize(coluna), grade->fontMetrics().horizontalAdvance(fone));

    // At the smallest size the titles alone leave the message less than a third: nothing grows at its expense.
    c.janela.resize(QSize(717, 444));
    QCoreApplication::processEvents();
    // Every column is set to its header hint, the smallest width that keeps its title whole.
    // Column 7, the message, is measured after this.
    for (int col = 0; col < titulos->count(); ++col)
        titulos->resizeSection(col, titulos->sectionSizeHint(col));
    QCoreApplication::processEvents();
    const int mensagem = titulos->sectionSize(7);
    c.s.tick();
    QCoreApplication::processEvents();
    // The tick may widen the address only from spare room, never by taking width from the message
    // column.
    EXPECT_GE(titulos->sectionSize(7), mensagem);

    // A width set by hand that is already wider than the content survives the next tick exactly.
    titulos->resizeSection(coluna, 400);
    c.s.tick();
    EXPECT_EQ(titulos->sectionSize(coluna), 400);
}

TEST_F(JanelaTrabalhoTest, LongMessagesAndFailuresReadWholeInTheTipAndTheErrorsDetail) {
    // Markup characters, a line break and 400 filler characters, so the tip must carry the text
    // escaped and uncut.
    const QString mensagem = QStringLiteral("Olá <Ana> & família,\nseu pedido ") + QString(400, QLatin1Char('x'));
    const QString ordem = c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000001@c.us"), mensagem);
    c.s.tick();
    ASSERT_EQ(c.janela.DBGridFila()->model()->rowCount(), 1);
    const QString dica = c.janela.DBGridFila()->model()->index(0, 7).data(Qt::ToolTipRole).toString();
    // The tip is rich text. Parsing it as HTML and turning its line separators back into \n must
    // give the exact message, so nothing was cut or left unescaped.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(dica).toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')),
              mensagem);

    // An error over 300 characters long, shaped like a gateway JSON reply, so the detail must show
    // more than a grid cell does.
    const QString erro = QStringLiteral("Erro 400: {\"status\":400,\"response\":{\"message\":[\"") +
                         QString(300, QLatin1Char('y')) + QStringLiteral("\"]}}");
    atualizar(QStringLiteral("Erro = '%1', Data_Enviado = Null").arg(erro), ordem);
    const QString outra =
        c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000002@c.us"), QStringLiteral("m"));
    atualizar(QStringLiteral("Erro = 'Erro curto'"), outra);
    // Emitting the signal with a fresh load hands the errors list to the window directly, without
    // waiting for the service.
    Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
    c.janela.abas()->setCurrentIndex(2);
    QTableView* erros = c.janela.DBGridErros();
    EXPECT_EQ(c.janela.MmDetalheErro()->toPlainText(), QString()) << "no row chosen yet";
    // Choosing a row fills the detail with that row's full error. Row 0 is the first row inserted
    // and row 1 the second, as the assertions expect.
    erros->setCurrentIndex(erros->model()->index(0, 0));
    EXPECT_EQ(c.janela.MmDetalheErro()->toPlainText(), erro);
    erros->setCurrentIndex(erros->model()->index(1, 0));
    EXPECT_EQ(c.janela.MmDetalheErro()->toPlainText(), QStringLiteral("Erro curto"));
    // A second load replaces the list, so there is no current row and the detail is empty again.
    Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
    EXPECT_EQ(c.janela.MmDetalheErro()->toPlainText(), QString()) << "the list read again has no current row";
}

TEST_F(JanelaTrabalhoTest, TheHeaderCountsTheQueueAsStatusDoesAndRetriesShowTheirNextAttempt) {
    // SQL fragment for the installation clock plus an offset in seconds. The offset is filled into
    // %1 below; the strftime formats contain no digit placeholders, so arg leaves them alone.
    const QString agora = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', GetDate(), '%1 seconds')");
    // Two rows due now.
    for (int i = 0; i < 2; ++i)
        c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("558290000001%1@c.us").arg(i), QStringLiteral("devida"));
    // Three rows scheduled an hour ahead, which the header counts as Agendadas.
    for (int i = 0; i < 3; ++i)
        atualizar(QStringLiteral("Data_Agendado = %1").arg(agora.arg(QStringLiteral("+3600"))),
                  c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("558290000002%1@c.us").arg(i),
                                 QStringLiteral("agendada")));
    // One row carrying an error, which the header counts as the one failure.
    atualizar(QStringLiteral("Erro = 'Erro 400'"),
              c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000031@c.us"), QStringLiteral("falha")));
    // A received message disregarded and one waiting for its time count apart, as in `status`.
    atualizar(QStringLiteral("Data_Agendado = %1, Tentativas_Envio = 1").arg(agora.arg(QStringLiteral("+600"))),
              c.s.enfileirar(QStringLiteral("-1"), QStringLiteral("5582900000041@c.us"), QStringLiteral("ignorada")));
    // Shown again, the window reads the figures (off its thread: the test waits for them, 5 s at most).
    QLabel* contagens = c.janela.LblContagens();
    // Waits up to 5 s for the label to read exactly the given text, and returns true once it does.
    const auto mostra = [&](const QString& texto) {
        return QTest::qWaitFor([&] { return contagens->text() == texto; }, 5000);
    };
    // Hiding and showing again makes the window read the counts anew.
    c.janela.hide();
    c.janela.show();
    // 2 due, 3 scheduled and 1 failure. The row with origin -1, delayed 600 s, appears in none of
    // these figures.
    EXPECT_TRUE(mostra(QStringLiteral("Devidas: 2 · Nova tentativa: 0 · Agendadas: 3 · Falhas: 1")))
        << contagens->text().toStdString();

    // The gateway cannot take the first due row now: it waits for its next attempt, and says when.
    c.s.gateway.enfileirar({503, R"({"status":503,"error":"Service Unavailable"})"});
    // The tick sends the first due row and gets back the queued 503.
    c.s.tick();
    ASSERT_EQ(c.s.gateway.recebidas().size(), 1);
    c.janela.abas()->setCurrentIndex(2);
    // The expected label is built from EstadoFila's own figures, so the header must match what
    // status reports.
    const ResumoFila::Contagens status = EstadoFila(c.s.inst.conexao).ler().linhas;
    EXPECT_EQ(status.novaTentativa, 1);
    EXPECT_TRUE(mostra(QStringLiteral("Devidas: %1 · Nova tentativa: %2 · Agendadas: %3 · Falhas: %4")
                           .arg(status.devidas)
                           .arg(status.novaTentativa)
                           .arg(status.agendadas)
                           .arg(status.falhas)))
        << contagens->text().toStdString();
    GradeNovaTentativa* novas = c.janela.gradeNovaTentativa();
    const QAbstractItemModel* m = novas->grade()->model();
    // The retry grid fills asynchronously, so the test waits up to 5 s for its single row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 1; }, 5000));
    EXPECT_EQ(novas->title(), QStringLiteral("Aguardando nova tentativa: 1"));
    const QString ordem = m->index(0, 0).data().toString();
    EXPECT_EQ(c.s.coluna(ordem, QStringLiteral("Tentativas_Envio")).toInt(), 1);
    EXPECT_EQ(m->index(0, 2).data().toString(), c.s.coluna(ordem, QStringLiteral("Fone_Contato")).toString());
    // Text in column 4 after one failed send, with Tentativas_Envio at 1.
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("2 de 4"));
    // Column 5 is the next attempt: the test clock plus 60 s, written day first.
    EXPECT_EQ(m->index(0, 5).data().toString(),
              c.s.inst.relogio.agora().addSecs(60).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    // Its time come, the row is due again and leaves the list; emptying the queue leaves nothing to count.
    c.s.inst.relogio.avancar(61 * 1000);
    // Counts are asked for directly instead of waiting for a show.
    c.janela.atualizarContagens();
    EXPECT_TRUE(mostra(QStringLiteral("Devidas: 2 · Nova tentativa: 0 · Agendadas: 3 · Falhas: 1")))
        << contagens->text().toStdString();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(novas->title(), QStringLiteral("Aguardando nova tentativa: 0"));
    // The confirmation is answered yes, so the clear button empties the queue.
    c.s.avisos.resposta = true;
    c.janela.BtnApagarFila()->click();
    EXPECT_TRUE(mostra(QStringLiteral("Devidas: 0 · Nova tentativa: 0 · Agendadas: 0 · Falhas: 0")))
        << contagens->text().toStdString();
}

} // namespace
