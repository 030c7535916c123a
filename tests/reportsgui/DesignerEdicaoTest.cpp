/*
 * Tests of the report designer's page editor and its panels, driven through real Qt widgets the
 * way an operator would use them. Each test builds a teste::Pagina fixture and changes band
 * heights, paper, groups, item properties, clipboard contents or queries. It then saves through
 * the designer and reads the stored ModeloRelatorio back through RepositorioRelatorios. Most tests
 * also walk the page's undo stack (pilha) to check that each change is exactly one step and that
 * undoing it restores the earlier state. The helpers find panel widgets by object name and imitate
 * typing and combo choices, so that the panels' own handlers run.
 */
#include "reportsgui/PaginaDesigner.h"

#include "reports/BancoRelatorios.h"
#include "reports/RelatorioPdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::Pagina;

namespace {

// Finds a child widget by its object name. A missing name is recorded as a test failure that
// carries the name, but the null pointer is still returned to the caller.
template <typename W> W* filho(const QObject* pai, const char* nome) {
    W* w = pai->findChild<W*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Typed by the operator and confirmed with Enter.
void digitar(QLineEdit* campo, const QString& texto) {
    // Selecting first makes the typed text replace the field's contents instead of being inserted
    // at the cursor.
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    // Return commits the edit, so handlers that wait for a finished edit run, not only those for
    // each keystroke.
    QTest::keyClick(campo, Qt::Key_Return);
}

// Picks an entry in a combo box as the operator would.
void escolher(QComboBox* lista, int indice) {
    lista->setCurrentIndex(indice);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction, so
    // it is emitted by hand for the panels that listen to it.
    Q_EMIT lista->activated(indice);
}

TEST(DesignerEdicao, ABandsLowerEdgeDraggedOrItsHeightTypedIsStoredAndTheBandsBelowFollow) {
    Pagina p;
    const int detalhe = p.banda(QStringLiteral("Detalhe"));
    // Item x values are stored relative to the margin, so the page x is the margin plus the item's
    // x.
    const double x = ModeloRelatorio::kMargemMm + 150; // clear of the items
    // The detail band starts 10 mm high, as the check after the undos confirms, so this point lies
    // on its lower edge.
    const double borda = p.pagina->topoBanda(detalhe) + 10;
    p.arrastar(QPointF(x, borda), QPointF(x, borda + 7.2));
    ASSERT_TRUE(p.designer->salvar());
    // The edge was dragged 10 + 7.2 = 17.2 mm down from the band top and lands on the millimetre
    // grid, so the stored height is 17.
    EXPECT_DOUBLE_EQ(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).detalhe.altura, 17);
    const int resumo = p.banda(QStringLiteral("Resumo"));
    // Measured after the drag, so undoing the drag must move Resumo back up.
    const double topoResumo = p.pagina->topoBanda(resumo);

    // The title band, typed in the panel: the bands below move down, their items with them.
    ItemDesenho* codigo = p.doCampo(QStringLiteral("Codigo"));
    const double yCodigo = codigo->pos().y();
    PainelPagina* painel = p.designer->painelPagina();
    filho<QComboBox>(painel, "banda")->setCurrentIndex(p.banda(QStringLiteral("Título")));
    filho<QDoubleSpinBox>(painel, "alturaBanda")->setValue(25);
    painel->aplicarAlturaBanda();
    // A page y taken from the item follows its band, and the band below the title moves by the
    // growth of the band above it.
    EXPECT_DOUBLE_EQ(codigo->pos().y(), yCodigo + 25 - 6); // an empty band shows a 6 mm strip
    ASSERT_TRUE(p.designer->salvar());
    const ModeloRelatorio salvo = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id);
    EXPECT_DOUBLE_EQ(salvo.titulo.altura, 25);
    // Item y is kept relative to its band, so Codigo's stored y stays 3 while its band moves on
    // the page.
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).y, 3);

    // The first undo reverts the title height and the second reverts the detail drag, so each
    // change is one step.
    p.pagina->pilha().undo();
    p.pagina->pilha().undo();
    EXPECT_DOUBLE_EQ(codigo->pos().y(), yCodigo);
    EXPECT_DOUBLE_EQ(p.pagina->alturaBanda(detalhe), 10);
    EXPECT_LT(p.pagina->topoBanda(resumo), topoResumo);
}

TEST(DesignerEdicao, ThePaperChosenInThePanelIsSavedAndOneThatCannotHoldTheBandsIsRefused) {
    struct Caso {
        // Combo indexes for the paper and orientation lists, and the sizes that are expected to be
        // stored for them.
        int papel, orientacao;
        double margem, largura, altura;
    };
    // A4 landscape; the 80 mm roll (no orientation, its length follows the content); A5 with 10 mm margins.
    const Caso casos[] = {{0, 1, 6.35, 297, 210}, {4, 1, 3, 80, 0}, {1, 0, 10, 148, 210}};
    // Each case uses a fresh fixture, so its single undo goes back to the default paper.
    for (const Caso& c : casos) {
        Pagina p;
        PainelPagina* painel = p.designer->painelPagina();
        // Orientation is chosen before the paper, so the paper is applied with it. For the roll it
        // has no effect on the stored size.
        escolher(filho<QComboBox>(painel, "orientacao"), c.orientacao);
        escolher(filho<QComboBox>(painel, "papel"), c.papel);
        filho<QDoubleSpinBox>(painel, "margemPagina")->setValue(c.margem);
        // The panel's choices reach the model only here, as one undo step.
        painel->aplicarPapel();
        ASSERT_TRUE(p.designer->salvar());
        const ModeloRelatorio m = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id);
        EXPECT_DOUBLE_EQ(m.larguraPaginaMm, c.largura) << c.papel;
        EXPECT_DOUBLE_EQ(m.alturaPaginaMm, c.altura) << c.papel;
        EXPECT_DOUBLE_EQ(m.margemMm, c.margem) << c.papel;
        // Items keep their place inside the margin.
        EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).x, 70);
        // One undo restores the default width, which shows that paper, orientation and margin
        // changed in a single step.
        p.pagina->pilha().undo();
        EXPECT_DOUBLE_EQ(p.pagina->modelo().larguraPaginaMm, ModeloRelatorio::kLarguraPaginaMm);
    }

    Pagina p;
    PainelPagina* painel = p.designer->painelPagina();
    // The 80 mm roll with 40 mm margins on both sides leaves 80 − 2 × 40 = 0 mm for the content,
    // so it is refused.
    escolher(filho<QComboBox>(painel, "papel"), 4);
    filho<QDoubleSpinBox>(painel, "margemPagina")->setValue(40);
    painel->aplicarPapel();
    ASSERT_EQ(p.perguntas.avisos.size(), 1);
    EXPECT_EQ(p.perguntas.avisos[0], QStringLiteral("formato não suportado: as margens não deixam lugar na página"));
    // A refused paper pushes nothing onto the stack and leaves the model as it was.
    EXPECT_EQ(p.pagina->pilha().count(), 0);
    EXPECT_DOUBLE_EQ(p.pagina->modelo().larguraPaginaMm, ModeloRelatorio::kLarguraPaginaMm);
}

TEST(DesignerEdicao, AGroupAddedOnThePageIsSavedAndPrintsItsHeaderAndCountAndRemovingItIsUndone) {
    Pagina p;
    // Three rows in two groups: Bebidas with two rows, then Doces with one.
    p.designer->consulta()->setPlainText(
        QStringLiteral("Select 'Bebidas' As Grupo, 'Suco' As Nome, 1 As Codigo Union All Select 'Bebidas', 'Água', 2 "
                       "Union All Select 'Doces', 'Bala', 3"));
    // Running the query lists its columns, and the group-field combo offers them.
    p.designer->atualizarCampos();
    PainelPagina* painel = p.designer->painelPagina();
    auto* campo = filho<QComboBox>(painel, "campoGrupo");
    ASSERT_GE(campo->findText(QStringLiteral("Grupo")), 0); // the query's fields are offered
    // Typed into the editable combo, as the operator would; the add button reads this text.
    campo->setEditText(QStringLiteral("Grupo"));
    filho<QPushButton>(painel, "adicionarGrupo")->click();
    // The header and footer bands take their names from the group field. A negative index means
    // that no band has that name.
    const int cabecalho = p.banda(QStringLiteral("Cabeçalho do grupo Grupo"));
    const int rodape = p.banda(QStringLiteral("Rodapé do grupo Grupo"));
    ASSERT_GE(cabecalho, 0);
    ASSERT_GE(rodape, 0);
    ItemRelatorio nomeGrupo;
    nomeGrupo.campo = QStringLiteral("Grupo");
    // With no text, the item prints its field's value, here the group name.
    nomeGrupo.texto = QString();
    p.pagina->colocar(nomeGrupo, cabecalho);
    ItemRelatorio conta;
    conta.campo = QStringLiteral("Codigo");
    conta.x = 100;
    // The footer item sits at x 100, clear of the header item.
    p.pagina->colocar(conta, rodape);
    // Made a count per group in the property panel.
    escolher(filho<QComboBox>(p.designer->propriedades(), "agregado"), int(ItemRelatorio::Agregado::Contagem));
    escolher(filho<QComboBox>(p.designer->propriedades(), "escopo"), int(ItemRelatorio::Escopo::Grupo));
    ASSERT_TRUE(p.designer->salvar());
    // No confirmation questions were asked, so the save found nothing to warn about.
    EXPECT_TRUE(p.perguntas.confirmacoesVistas.isEmpty()) << p.perguntas.confirmacoesVistas.join(u'\n').toStdString();

    const ModeloRelatorio m = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id);
    ASSERT_EQ(m.grupos.size(), 1);
    EXPECT_EQ(m.grupos[0].campo, QStringLiteral("Grupo"));
    ASSERT_EQ(m.grupos[0].cabecalho.itens.size(), 1);
    ASSERT_EQ(m.grupos[0].rodape.itens.size(), 1);
    EXPECT_EQ(m.grupos[0].rodape.itens[0].agregado, ItemRelatorio::Agregado::Contagem);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("grupos.pdf"));
    // No parameters are passed; the query needs none.
    gerarPdf(p.inst.conexao, m, {}, pdf, QStringLiteral("Grupos"));
    QStringList vistas;
    for (const QString& l : teste::textoPdf(pdf).split(u'\n'))
        if (!l.simplified().isEmpty())
            vistas << l.simplified();
    // Each group's header, its rows (Codigo stands 3 mm lower than Nome) and its footer's count, in that order.
    const QStringList esperadas{QStringLiteral("Bebidas"), QStringLiteral("Suco"), QStringLiteral("1"),
                                QStringLiteral("Água"),    QStringLiteral("2"),    QStringLiteral("2"),
                                QStringLiteral("Doces"),   QStringLiteral("Bala"), QStringLiteral("3"),
                                QStringLiteral("1")};
    // The footer counts 2 for Bebidas and 1 for Doces, so the count is reset at each group.
    EXPECT_EQ(vistas, esperadas);

    const int itens = int(p.pagina->itens().size());
    p.pagina->removerGrupo(0);
    // Removing the group drops its two bands and their two items, one in each band.
    EXPECT_EQ(p.pagina->itens().size(), itens - 2);
    EXPECT_LT(p.banda(QStringLiteral("Cabeçalho do grupo Grupo")), 0);
    // One undo brings back both items and the group with its header item.
    p.pagina->pilha().undo();
    ASSERT_EQ(p.pagina->itens().size(), itens);
    EXPECT_EQ(p.pagina->modelo().grupos.value(0).cabecalho.itens.size(), 1);
}

TEST(DesignerEdicao, AGroupsRepeatedHeaderIsSwitchedInThePanelSavedAndUndone) {
    Pagina p;
    PainelPagina* painel = p.designer->painelPagina();
    auto* repetir = filho<QCheckBox>(painel, "repetirCabecalho");
    // The check box reads the group selected in the groups list, so it stays disabled until a row
    // is chosen.
    EXPECT_FALSE(repetir->isEnabled()); // no group chosen yet
    filho<QComboBox>(painel, "campoGrupo")->setEditText(QStringLiteral("Nome"));
    filho<QPushButton>(painel, "adicionarGrupo")->click();
    filho<QListWidget>(painel, "grupos")->setCurrentRow(0);
    ASSERT_TRUE(repetir->isEnabled());
    EXPECT_TRUE(repetir->isChecked()); // a new group repeats its header
    // Unchecking is one undoable step that is saved with the group.
    repetir->click();
    ASSERT_TRUE(p.designer->salvar());
    EXPECT_FALSE(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).grupos.value(0).repetirCabecalho);
    EXPECT_FALSE(repetir->isChecked());
    p.pagina->pilha().undo();
    EXPECT_TRUE(p.pagina->modelo().grupos.value(0).repetirCabecalho);
    EXPECT_TRUE(repetir->isChecked()); // the panel follows the undo
}

TEST(DesignerEdicao, PropertiesChangedInThePanelGoToEverySelectedItemAreSavedAndUndone) {
    Pagina p;
    ItemDesenho* nome = p.doCampo(QStringLiteral("Nome"));
    ItemDesenho* codigo = p.doCampo(QStringLiteral("Codigo"));
    nome->setSelected(true);
    codigo->setSelected(true);
    PainelPropriedades* painel = p.designer->propriedades();
    ASSERT_TRUE(painel->isEnabled());
    filho<QCheckBox>(painel, "negrito")->click();
    filho<QCheckBox>(painel, "italico")->click();
    filho<QCheckBox>(painel, "quebrarLinhas")->click();
    // Index 2 of the alignment list is stored as Direita, as the loop below checks.
    escolher(filho<QComboBox>(painel, "alinhamento"), 2);
    filho<QDoubleSpinBox>(painel, "fontePt")->setValue(12.5);
    digitar(filho<QComboBox>(painel, "fonte")->lineEdit(), QStringLiteral("DejaVu Serif"));
    digitar(filho<QComboBox>(painel, "formato")->lineEdit(), QStringLiteral("moeda"));
    digitar(filho<QLineEdit>(painel, "cor"), QStringLiteral("#aa0000"));
    digitar(filho<QLineEdit>(painel, "fundo"), QStringLiteral("#eeeeee"));
    // After this refusal the colour still holds the previous valid value, #aa0000.
    digitar(filho<QLineEdit>(painel, "cor"), QStringLiteral("azulado")); // refused
    ASSERT_EQ(p.perguntas.avisos.size(), 1);
    EXPECT_EQ(p.perguntas.avisos[0], QStringLiteral("\"azulado\" não é uma cor (use #rrggbb)."));
    // Nine steps: three check boxes, alignment, size, font, format, colour and fill. Each one
    // counts once although it changed two items, and the refused colour adds none.
    EXPECT_EQ(p.pagina->pilha().count(), 9);
    ASSERT_TRUE(p.designer->salvar());
    for (const QString& campo : {QStringLiteral("Nome"), QStringLiteral("Codigo")}) {
        const ItemRelatorio i = p.salvo(campo);
        EXPECT_EQ(i.campo, campo); // the field shown from the first item was not forced on the other
        EXPECT_TRUE(i.negrito && i.italico && i.quebrarLinhas);
        EXPECT_EQ(i.alinhamento, ItemRelatorio::Alinhamento::Direita);
        EXPECT_DOUBLE_EQ(i.fontePt, 12.5);
        EXPECT_EQ(i.fonte, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(i.formato, QStringLiteral("moeda"));
        EXPECT_EQ(i.cor, QStringLiteral("#aa0000"));
        EXPECT_EQ(i.fundo, QStringLiteral("#eeeeee"));
    }

    // "Página n de N" on one text item; then every step undone back to the report as it was loaded.
    codigo->setSelected(false);
    // With only Nome selected, page numbering replaces its text with the page placeholders and
    // clears its field.
    painel->numerarPaginas();
    EXPECT_EQ(nome->item().texto, QStringLiteral("Página <PAGINA> de <PAGINAS>"));
    EXPECT_EQ(nome->item().campo, QString());
    EXPECT_EQ(p.designer->propriedades()->findChild<QLineEdit*>(QStringLiteral("texto"))->text(),
              QStringLiteral("Página <PAGINA> de <PAGINAS>"));
    // Undoing everything returns both items to their loaded state, including Codigo, which is no
    // longer selected.
    while (p.pagina->pilha().canUndo())
        p.pagina->pilha().undo();
    EXPECT_EQ(nome->item().campo, QStringLiteral("Nome"));
    EXPECT_FALSE(codigo->item().negrito);
    EXPECT_EQ(codigo->item().fundo, QString());
}

TEST(DesignerEdicao, TheHistoryOutlastsASwitchToTheFormAndTheFormsChangeIsOneMoreStep) {
    Pagina p;
    ItemDesenho* nome = p.doCampo(QStringLiteral("Nome"));
    const QPointF inicio = nome->pos();
    nome->setSelected(true);
    p.pagina->setFocus();
    // The arrow key moves Nome 1 mm right as one step.
    QTest::keyClick(p.pagina->viewport(), Qt::Key_Right);
    // Switching to the form and back must keep the page's item objects and its history instead of
    // rebuilding them.
    p.designer->mostrarBanda(DesignerRelatorios::Detalhe);
    ASSERT_EQ(p.designer->mostrarPagina(), p.pagina);
    EXPECT_EQ(p.doCampo(QStringLiteral("Nome")), nome); // the same item, not a new one
    ASSERT_TRUE(p.pagina->pilha().canUndo());
    p.pagina->pilha().undo();
    EXPECT_EQ(nome->pos(), inicio);
    p.pagina->pilha().redo();

    // Codigo moved to 90 mm in the form's detail table.
    p.designer->mostrarBanda(DesignerRelatorios::Detalhe);
    QTableWidget* tabela = p.designer->tabela(DesignerRelatorios::Detalhe);
    // Finds Codigo's row by its field column and edits its X cell.
    for (int r = 0; r < tabela->rowCount(); ++r)
        if (tabela->item(r, DesignerRelatorios::Campo)->text() == QLatin1String("Codigo"))
            tabela->item(r, DesignerRelatorios::X)->setText(QStringLiteral("90"));
    // Coming back from the form turns the form's edits into one more step, so the count is the key
    // move plus this one.
    p.designer->mostrarPagina();
    EXPECT_EQ(p.pagina->pilha().count(), 2);
    // Codigo is the detail band's second item.
    EXPECT_DOUBLE_EQ(p.pagina->modelo().detalhe.itens.value(1).x, 90);
    p.pagina->pilha().undo();
    // Undoing the form step puts Codigo back at its stored x of 70, shown on the page after the
    // margin.
    EXPECT_DOUBLE_EQ(p.doCampo(QStringLiteral("Codigo"))->pos().x(), ModeloRelatorio::kMargemMm + 70);
    EXPECT_EQ(p.doCampo(QStringLiteral("Nome"))->pos(), inicio + QPointF(1, 0));
    p.pagina->pilha().undo();
    EXPECT_EQ(p.doCampo(QStringLiteral("Nome"))->pos(), inicio);
}

TEST(DesignerEdicao, ADraggedItemSnapsToAnotherItemsEdgeOffTheGrid) {
    Pagina p;
    ItemRelatorio borda;
    borda.texto = QStringLiteral("Borda");
    // Borda's left edge is at 130.4 mm, which is not on the millimetre grid.
    borda.x = 130.4;
    borda.largura = 20;
    p.pagina->colocar(borda, p.banda(QStringLiteral("Detalhe")));
    // Cleared so that the drag moves only Codigo and not another selected item.
    p.pagina->scene()->clearSelection();
    ItemDesenho* codigo = p.doCampo(QStringLiteral("Codigo"));
    // Codigo (70 mm, 50 wide) dragged about 10.7 mm: its right edge ends near Borda's left edge, off the grid
    // (the grid alone would give 81 mm).
    const QPointF pega = codigo->pos() + QPointF(5, 2);
    p.arrastar(pega, pega + QPointF(10.7, 0));
    ASSERT_TRUE(p.designer->salvar());
    // Snapped so that the right edge meets Borda: 130.4 − 50 = 80.4.
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).x, 80.4);
    // Far from any edge it is the grid again.
    p.arrastar(codigo->pos() + QPointF(5, 2), codigo->pos() + QPointF(5 - 35.4, 2));
    ASSERT_TRUE(p.designer->salvar());
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).x, 45);
}

TEST(DesignerEdicao, ItemsOffTheGridKeepTheirPlaceWhenTheReportIsOpenedOnThePageAndSaved) {
    Pagina p;
    ModeloRelatorio m = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id);
    // Values off the millimetre grid, written straight to the repository, bypassing the designer.
    m.detalhe.itens[1].x = 12.7;
    m.detalhe.itens[1].y = 2.54;
    RepositorioRelatorios(p.inst.conexao).gravarModelo(p.id, m);
    DesignerRelatorios aberto(p.inst.conexao, p.id, p.perguntas);
    aberto.mostrarPagina();
    // Opening on the page must not snap the items or mark the report as changed.
    EXPECT_FALSE(aberto.alterado());
    ASSERT_TRUE(aberto.salvar());
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).x, 12.7);
    EXPECT_DOUBLE_EQ(p.salvo(QStringLiteral("Codigo")).y, 2.54);
}

TEST(DesignerEdicao, ABandTallerThanAnA4PageKeepsItsHeightThroughTheForm) {
    Pagina p;
    ModeloRelatorio m = RepositorioRelatorios(p.inst.conexao).lerModelo(p.id);
    // Legal paper, so the 320 mm detail band fits, although it is taller than an A4 page.
    m.alturaPaginaMm = 355.6; // legal paper
    m.detalhe.altura = 320;
    RepositorioRelatorios(p.inst.conexao).gravarModelo(p.id, m);
    DesignerRelatorios aberto(p.inst.conexao, p.id, p.perguntas);
    EXPECT_FALSE(aberto.alterado());
    // The form's spin box keeps 320 instead of cutting it to an A4 limit.
    EXPECT_DOUBLE_EQ(aberto.altura(DesignerRelatorios::Detalhe)->value(), 320);
    EditorPagina* pagina = aberto.mostrarPagina();
    // The height is set on the page; the round trip through the form below must not rewrite it.
    pagina->definirAlturaBanda(int(pagina->nomesBandas().indexOf(QStringLiteral("Detalhe"))), 330);
    aberto.mostrarBanda(DesignerRelatorios::Detalhe);
    aberto.mostrarPagina();
    // Only the page's height change is on the stack, so the form's copy of the height added no
    // step.
    EXPECT_EQ(pagina->pilha().count(), 1);
    ASSERT_TRUE(aberto.salvar());
    EXPECT_DOUBLE_EQ(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).detalhe.altura, 330);
}

TEST(DesignerEdicao, ItemsAreCopiedCutAndPastedWithTheKeyboardWithinAndBetweenReportsEachStepUndone) {
    Pagina p;
    ItemDesenho* nome = p.doCampo(QStringLiteral("Nome"));
    nome->setSelected(true);
    p.pagina->setFocus();
    // Copying pushes no step; only the paste does.
    QTest::keyClick(p.pagina->viewport(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(p.pagina->viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(p.pagina->itens().size(), 3);
    ASSERT_EQ(p.pagina->selecionados().size(), 1);
    ItemDesenho* copia = p.pagina->selecionados()[0];
    EXPECT_NE(copia, nome);
    EXPECT_EQ(copia->item().campo, QStringLiteral("Nome"));
    // The paste is placed 2 mm right and 2 mm down from the original.
    EXPECT_EQ(copia->pos(), nome->pos() + QPointF(2, 2)); // not hidden under the original
    EXPECT_EQ(copia->banda(), nome->banda());
    p.pagina->pilha().undo();
    EXPECT_EQ(p.pagina->itens().size(), 2);

    ItemDesenho* codigo = p.doCampo(QStringLiteral("Codigo"));
    p.pagina->scene()->clearSelection();
    codigo->setSelected(true);
    // The cut removes Codigo as one step and puts it on the clipboard used below.
    QTest::keyClick(p.pagina->viewport(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(p.doCampo(QStringLiteral("Codigo")), nullptr);
    p.pagina->pilha().undo();
    // Undo brings back the same object, not a rebuilt one.
    EXPECT_EQ(p.doCampo(QStringLiteral("Codigo")), codigo);

    // Into another report: in the band of the same name, 2 mm further because that report's Codigo stands there.
    Pagina outro;
    outro.pagina->setFocus();
    // The clipboard outlives the first report, so another designer pastes the cut Codigo.
    QTest::keyClick(outro.pagina->viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(outro.pagina->itens().size(), 3);
    ASSERT_TRUE(outro.designer->salvar());
    const QList<ItemRelatorio> itens = RepositorioRelatorios(outro.inst.conexao).lerModelo(outro.id).detalhe.itens;
    ASSERT_EQ(itens.size(), 3);
    // Exactly one Codigo is at the offset position; the other report's own Codigo keeps its place.
    EXPECT_EQ(std::count_if(
                  itens.begin(), itens.end(),
                  [](const ItemRelatorio& i) { return i.campo == QLatin1String("Codigo") && i.x == 72 && i.y == 5; }),
              1);
    outro.pagina->pilha().undo();
    EXPECT_EQ(outro.pagina->itens().size(), 2);
    // The undone paste was discarded when the cut was pushed, so the first stack holds only the
    // cut step; the second report's paste is not on it.
    EXPECT_EQ(p.pagina->pilha().count(), 1); // the first report's history is its own
}

TEST(DesignerEdicao, TheItemLinesQueryIsEditedSavedAndItsColumnsListedForTheItemLinesBand) {
    Pagina p;
    // The item query refers to the report's field Codigo and to the prompted parameter Parameter1.
    p.designer->consultaItens()->setPlainText(
        QStringLiteral("Select 'Café' As Produto, :Codigo As Quantidade, :Parameter1 As Filtro"));
    p.designer->atualizarCampos();
    // An empty status means the item query ran.
    EXPECT_EQ(p.designer->situacaoCampos()->text(), QString());
    ListaCampos* itens = p.designer->camposItens();
    ASSERT_EQ(itens->count(), 3);
    EXPECT_EQ(itens->item(0)->text(), QStringLiteral("Produto"));
    // The item's data holds the bare column name that is used as the field.
    EXPECT_EQ(itens->item(2)->data(Qt::UserRole).toString(), QStringLiteral("Filtro"));
    EXPECT_EQ(p.designer->campos()->count(), 2); // the report's own columns stay in their list
    ASSERT_TRUE(p.designer->salvar());
    EXPECT_EQ(RepositorioRelatorios(p.inst.conexao).lerModelo(p.id).consultaItens,
              QStringLiteral("Select 'Café' As Produto, :Codigo As Quantidade, :Parameter1 As Filtro"));

    p.designer->consultaItens()->setPlainText(QStringLiteral("Select :Numero As Produto"));
    p.designer->atualizarCampos();
    // Numero is neither a report column nor a parameter, so the item list empties and the status
    // names the cause.
    EXPECT_EQ(itens->count(), 0);
    EXPECT_EQ(p.designer->situacaoCampos()->text(),
              QStringLiteral("A consulta falhou: a consulta dos itens usa :Numero, que não é um campo da consulta do "
                             "relatório"));
}

} // namespace
