/*
 * Tests of direct editing on the report page, and of closing the designer with unsaved changes.
 * Mouse drags and resizes snap to a millimetre grid. Arrow keys move or widen the selection by 1
 * mm, and several selected items align to the first. A field dragged from the column list is
 * dropped through real Qt drag events and becomes a selected item in the band under the pointer.
 * Each edit is checked on the undo stack. The scripted answers in perguntas decide whether closing
 * cancels, saves or discards, and whether a query that fails is saved anyway.
 */
#include "reportsgui/PaginaDesigner.h"

#include "reports/RepositorioRelatorios.h"

#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;
using teste::Pagina;

namespace {

TEST(DesignerPagina, ItemsAreMovedAndResizedWithTheMouseOnTheGridAndEachStepIsUndone) {
    Pagina p;
    ItemDesenho* nome = p.doCampo(QStringLiteral("Nome"));
    ASSERT_NE(nome, nullptr);
    const QPointF inicio = nome->pos();
    // Dragged by 20.3 mm right and 4.6 mm down: it lands on the millimetre grid.
    p.arrastar(inicio + QPointF(10, 2), inicio + QPointF(30.3, 6.6));
    EXPECT_EQ(nome->pos(), inicio + QPointF(20, 5));
    // Its bottom-right corner, dragged, makes it 10 mm narrower and 3 mm taller.
    const QPointF canto = nome->pos() + QPointF(nome->rect().width() - 0.3, nome->rect().height() - 0.3);
    p.arrastar(canto, canto + QPointF(-10, 3));
    // 50 × 5 minus 10 in width and plus 3 in height gives 40 × 8.
    EXPECT_EQ(nome->rect().size(), QSizeF(40, 8));
    ASSERT_TRUE(p.designer->salvar());
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Nome")).x, 20);
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Nome")).y, 5);
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Nome")).largura, 40);
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Nome")).altura, 8);

    // The resize and the move are separate steps, undone in reverse order.
    p.pagina->pilha().undo();
    EXPECT_EQ(nome->rect().size(), QSizeF(50, 5));
    p.pagina->pilha().undo();
    EXPECT_EQ(nome->pos(), inicio);
    p.pagina->pilha().redo();
    EXPECT_EQ(nome->pos(), inicio + QPointF(20, 5));
}

TEST(DesignerPagina, TheKeyboardMovesAndResizesTheSelectionAndSeveralItemsAlign) {
    Pagina p;
    ItemDesenho* nome = p.doCampo(QStringLiteral("Nome"));
    ItemDesenho* codigo = p.doCampo(QStringLiteral("Codigo"));
    const QPointF antes = nome->pos();
    nome->setSelected(true);
    p.pagina->setFocus();
    QTest::keyClick(p.pagina->viewport(), Qt::Key_Right);
    QTest::keyClick(p.pagina->viewport(), Qt::Key_Down);
    // Shift with an arrow key changes the size instead of the position, widening the item by 1 mm.
    QTest::keyClick(p.pagina->viewport(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(nome->pos(), antes + QPointF(1, 1));
    EXPECT_EQ(nome->rect().width(), 51);

    codigo->setSelected(true); // both now
    // With both selected, Codigo aligns to Nome's edge.
    p.pagina->alinhar(EditorPagina::Borda::Topo);
    EXPECT_EQ(codigo->pos().y(), nome->pos().y());
    p.pagina->alinhar(EditorPagina::Borda::Esquerda);
    EXPECT_EQ(codigo->pos().x(), nome->pos().x());
    p.pagina->pilha().undo();
    EXPECT_EQ(codigo->pos().x(), ModeloRelatorio::kMargemMm + 70);
    // Three key steps and two alignments. Undoing one keeps it on the stack, so the count stays 5.
    EXPECT_EQ(p.pagina->pilha().count(), 5);
}

TEST(DesignerPagina, AFieldDraggedFromTheListIsPlacedInTheBandItFallsOnUnderItsFriendlyName) {
    Pagina p;
    p.designer->atualizarCampos();
    ASSERT_EQ(p.designer->campos()->count(), 2);
    // A column with a friendly name shows it followed by its column name; Codigo has none.
    EXPECT_EQ(p.designer->campos()->item(0)->text(), QStringLiteral("Nome do cliente (Nome)"));
    EXPECT_EQ(p.designer->campos()->item(1)->text(), QStringLiteral("Codigo"));
    // What the list hands to a drag, dropped on the detail band 12 mm from its left and 2 mm from its top.
    std::unique_ptr<QMimeData> dados(
        p.designer->campos()->model()->mimeData({p.designer->campos()->model()->index(1, 0)}));
    const int detalhe = int(p.pagina->nomesBandas().indexOf(QStringLiteral("Detalhe")));
    const QPointF alvo(ModeloRelatorio::kMargemMm + 12, p.pagina->topoBanda(detalhe) + 2);
    // naTela converts a page position in millimetres into viewport pixels.
    QDragEnterEvent entra(p.naTela(alvo), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(p.pagina->viewport(), &entra);
    // Qt delivers the drop only to a view that accepted the drag-enter.
    ASSERT_TRUE(entra.isAccepted());
    QDropEvent solta(QPointF(p.naTela(alvo)), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(p.pagina->viewport(), &solta);
    const QList<ItemDesenho*> selecionados = p.pagina->selecionados();
    ASSERT_EQ(selecionados.size(), 1);
    EXPECT_EQ(selecionados[0]->item().campo, QStringLiteral("Codigo"));
    EXPECT_EQ(selecionados[0]->banda(), detalhe);
    ASSERT_TRUE(p.designer->salvar());
    const QList<ItemRelatorio> itens = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).detalhe.itens;
    ASSERT_EQ(itens.size(), 3);
    EXPECT_TRUE(std::any_of(itens.begin(), itens.end(), [](const ItemRelatorio& i) {
        // Stored as 12 mm from the margin and 2 mm from the band top, the point where it was
        // dropped.
        return i.campo == QLatin1String("Codigo") && i.x == 12 && i.y == 2;
    }));
    p.pagina->pilha().undo();
    EXPECT_EQ(p.pagina->itens().size(), 2);

    p.designer->consulta()->setPlainText(QStringLiteral("Select Nome From Tabela_Que_Nao_Existe"));
    p.designer->atualizarCampos();
    // A failing query empties the list, and the status carries the database's own error text.
    EXPECT_EQ(p.designer->campos()->count(), 0);
    EXPECT_TRUE(p.designer->situacaoCampos()->text().contains(QStringLiteral("no such table")))
        << p.designer->situacaoCampos()->text().toStdString();
}

TEST(DesignerPagina, ClosingWithChangesAsksAndAFailingQueryIsSavedOnlyWhenConfirmed) {
    Pagina p;
    EXPECT_FALSE(p.designer->alterado());
    // Placing any item marks the designer as changed, so closing must ask.
    p.pagina->colocar(ItemRelatorio(), 0);
    EXPECT_TRUE(p.designer->alterado());

    // Each close pops one scripted answer: nullopt cancels, true saves and false discards.
    p.perguntas.salvamentos = {std::nullopt}; // cancel: the window stays
    EXPECT_FALSE(p.designer->close());
    EXPECT_TRUE(p.designer->isVisible());

    p.designer->consulta()->setPlainText(QStringLiteral("Select Nome From Tabela_Que_Nao_Existe"));
    // The question about the failing query is answered no, so the save stops before anything is
    // written.
    p.perguntas.confirmacao = false;
    p.perguntas.salvamentos = {true}; // save: refused by the operator, so the window stays and nothing is stored
    EXPECT_FALSE(p.designer->close());
    ASSERT_EQ(p.perguntas.confirmacoesVistas.size(), 1);
    EXPECT_TRUE(p.perguntas.confirmacoesVistas[0].startsWith(
        QStringLiteral("O relatório não pode ser gerado: a consulta falhou: no such table")))
        << p.perguntas.confirmacoesVistas[0].toStdString();
    // The stored query is still the one the fixture wrote.
    EXPECT_EQ(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).consulta,
              QStringLiteral("Select Nome, Codigo From M7_Real.Cli_For"));

    p.perguntas.confirmacao = true;
    p.perguntas.salvamentos = {true};
    // Confirmed, the failing query is saved and the window closes.
    EXPECT_TRUE(p.designer->close());
    EXPECT_EQ(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).consulta,
              QStringLiteral("Select Nome From Tabela_Que_Nao_Existe"));

    Pagina q;
    q.pagina->colocar(ItemRelatorio(), 0);
    q.perguntas.salvamentos = {false}; // discard
    // Discarding closes without writing, so the stored title band stays empty.
    EXPECT_TRUE(q.designer->close());
    EXPECT_EQ(RepositorioRelatorios(q.inst.conexao).lerModelo(q.id).titulo.itens.size(), 0);
}

} // namespace
