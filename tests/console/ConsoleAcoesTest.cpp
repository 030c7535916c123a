#include "console/AbaContatos.h"
#include "console/ConsoleTeste.h"
#include "console/PainelTeste.h"
#include "platform/InicioAutomatico.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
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
    void SetUp() override { c.janela.show(); }
};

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

TEST_F(ConsoleAcoesTest, HidingToTheTrayAndShowingAgain) {
    c.janela.BtnOcultar()->click();
    EXPECT_TRUE(!c.janela.isVisible() || c.janela.isMinimized());
    c.janela.acaoExibir()->trigger();
    EXPECT_TRUE(c.janela.isVisible());
    EXPECT_FALSE(c.janela.isMinimized());
    EXPECT_FALSE(c.janela.TrayIcon1()->isVisible());
    QSignalSpy encerrar(&c.janela, &TfrmPrincipalTL::encerrarPrograma);
    c.janela.acaoFinalizar()->trigger();
    ASSERT_EQ(encerrar.count(), 1);
    EXPECT_EQ(encerrar[0][0].toInt(), 0);
}

TEST_F(ConsoleAcoesTest, TheActivityLogTheInternetPictureAndTheErrorListFollowTheService) {
    c.s.registro.adicionar(QStringLiteral("linha de atividade"));
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().endsWith(QStringLiteral("linha de atividade")));

    Q_EMIT c.s.servico->internetAlterada(false);
    EXPECT_EQ(c.janela.imgInternet()->toolTip(), QStringLiteral("Sem internet"));
    Q_EMIT c.s.servico->internetAlterada(true);
    EXPECT_EQ(c.janela.imgInternet()->toolTip(), QStringLiteral("Com internet"));

    Q_EMIT c.s.servico->errosCarregados(
        {2, {{"7", "Ana", "5582", "Erro 0", "Msg1"}, {"9", "Bia", "5583", "Erro 1", "Arq1"}}});
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("2"));
    EXPECT_EQ(c.janela.DBGridErros()->model()->index(1, 3).data().toString(), QStringLiteral("Erro 1"));
}

TEST_F(ConsoleAcoesTest, TheErrorListCountsEveryFailedRowAndReadsTheRestAsItIsScrolled) {
    const int falhas = 2 * ArmazemFila::kPaginaErros + 3;
    c.s.inst.conexao.executar(
        QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) "
                       "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Erro) "
                       "Select '1', '5582' || i, 'Erro ' || i From n")
            .arg(falhas));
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

TEST_F(ConsoleAcoesTest, RetryPutsEverySelectedFailedRowBackAndRefreshesTheList) {
    QStringList ordens;
    for (const char* fone : {"5582900000001@c.us", "5582900000002@c.us", "5582900000003@c.us"}) {
        const QString o = c.s.enfileirar(QStringLiteral("Msg1"), QLatin1String(fone), QStringLiteral("m"));
        c.s.inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Erro = 'Erro 0', "
                                                 "Tentativas_Envio = 3 Where Ordem = ") +
                                  o);
        ordens << o;
    }
    Q_EMIT c.s.servico->errosCarregados(c.s.servico->armazem().Carregar_Erros());
    QTableView* grade = c.janela.DBGridErros();
    ASSERT_EQ(grade->model()->rowCount(), 3);
    grade->selectionModel()->select(grade->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grade->selectionModel()->select(grade->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString a = grade->model()->index(0, 0).data().toString(), b = grade->model()->index(2, 0).data().toString();

    c.janela.BtnTentarReenvio()->click();
    for (const QString& o : {a, b}) {
        EXPECT_TRUE(c.s.coluna(o, QStringLiteral("Erro")).isNull()) << o.toStdString();
        EXPECT_EQ(c.s.coluna(o, QStringLiteral("Tentativas_Envio")).toInt(), 0);
    }
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("1"));
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_NE(grade->model()->index(0, 0).data().toString(), a);

    // Nothing selected: the update has no row and fails as the handler's failures are told.
    grade->clearSelection();
    grade->setCurrentIndex({});
    c.janela.BtnTentarReenvio()->click();
    EXPECT_TRUE(c.janela.MmLog()->toPlainText().contains(QStringLiteral(" erro ao enviar: nenhum registro")));
    EXPECT_TRUE(c.log().contains(QStringLiteral("Erro na procedure 'Button8Click'nenhum registro")));
    EXPECT_EQ(c.janela.LblTotalErros()->text(), QStringLiteral("1"));
}

TEST_F(ConsoleAcoesTest, EmptyingTheQueueAsksFirst) {
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000001@c.us"), QStringLiteral("m"));
    c.s.enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582900000002@c.us"), QStringLiteral("m"));
    c.s.avisos.resposta = false;
    c.janela.BtnApagarFila()->click();
    EXPECT_EQ(c.s.avisos.textos.last(), QStringLiteral("Confirmar a exclusão?"));
    EXPECT_EQ(c.s.avisos.titulos.last(), QStringLiteral("Atenção!"));
    EXPECT_EQ(c.contar(), 2);
    c.s.avisos.resposta = true;
    c.janela.BtnApagarFila()->click();
    EXPECT_EQ(c.contar(), 0);
}

TEST_F(ConsoleAcoesTest, StartWithTheSystemIsWrittenAndRemovedAndItsFailuresAreLoggedWithoutABox) {
    const int caixas = c.s.avisos.textos.size();
    c.janela.BtnColocar()->click();
    EXPECT_EQ(c.s.avisos.textos.mid(caixas), QStringList{QStringLiteral("Valor Gravado!")});
    EXPECT_TRUE(QFile::exists(InicioAutomatico::local()));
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
