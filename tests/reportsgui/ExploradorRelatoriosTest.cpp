/*
 * Tests of the report explorer that Ctrl+R opens through abrirRepositorioRelatorios, and of the
 * designer form it launches. Opening creates the repository tables in QN_Principal and writes
 * their stamp. It brings back an explorer that is already open. On a failure it returns nullptr
 * and reports through the error callback. The explorer's toolbar actions manage folders, items,
 * the recycle bin, import and export. They take their input from the scripted answers in
 * teste::PerguntasRoteiro: names, choices, files and confirmations. The repository and the
 * database are then queried to check the effects.
 */
#include "reportsgui/PerguntasRoteiro.h"

#include "comum/Erro.h"
#include "reports/RepositorioRelatorios.h"
#include "reportsgui/AberturaRepositorio.h"
#include "reportsgui/DesignerRelatorios.h"
#include "reportsgui/JanelaPrevia.h"
#include "support/InstalacaoTemporaria.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A template with one detail item that shows Descricao, built from the prompted parameter
// Parameter1.
ModeloRelatorio modeloSimples() {
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select 'Linha ' || :Parameter1 As Descricao");
    m.detalhe.altura = 6;
    ItemRelatorio campo;
    campo.campo = QStringLiteral("Descricao");
    m.detalhe.itens << campo;
    return m;
}

// Holds what one Ctrl+R needs, plus records of its effects: logs collects each error text, and
// principalMostrada counts calls of the second callback.
struct Console {
    teste::InstalacaoTemporaria inst;
    QTemporaryDir pasta;
    teste::PerguntasRoteiro perguntas;
    RegistroAtividade registro{nullptr, 0};
    teste::ColetorAtividade atividade{registro};
    QStringList logs;
    int principalMostrada = 0;

    // Ctrl+R.
    ExploradorRelatorios* ctrlR() {
        // Returns the explorer, or nullptr when opening fails after passing the error text to the
        // first callback.
        return abrirRepositorioRelatorios(
            nullptr, inst.conexao, perguntas, registro, [this](const QString& e) { logs << e; },
            [this] { ++principalMostrada; });
    }
};

struct Explorador : Console {
    // Opens the explorer when the fixture is built; repo is declared after it and shares the
    // installation's connection.
    std::unique_ptr<ExploradorRelatorios> janela{ctrlR()};
    RepositorioRelatorios repo{inst.conexao};
};

TEST(AberturaRepositorio, CtrlROpensTheExplorerOnANewRepositoryInQnPrincipal) {
    Console c;
    std::unique_ptr<ExploradorRelatorios> explorador(c.ctrlR());
    ASSERT_NE(explorador, nullptr);
    EXPECT_TRUE(explorador->isVisible());
    EXPECT_EQ(explorador->windowTitle(), QStringLiteral("Quarnel - Editor de Relatórios"));
    EXPECT_EQ(explorador->size(), QSize(600, 400));
    // Opening switches the connection to QN_Principal.
    EXPECT_EQ(c.inst.conexao.bancoAtual(), QStringLiteral("QN_Principal"));
    EXPECT_TRUE(c.logs.isEmpty());
    // The rb_field table got exactly one stamp row.
    EXPECT_EQ(c.inst
                  .valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = "
                                        "'rb_field'"))
                  .toInt(),
              1);
}

// The described failure: the tables are there without their stamp. The stamp is written before the script fails,
// so the next Ctrl+R opens the explorer on the existing tables.
TEST(AberturaRepositorio, ASecondCtrlRBringsTheOpenExplorerBackReloadedAndAClosedOneIsOpenedAnew) {
    Console c;
    ExploradorRelatorios* primeiro = c.ctrlR();
    ASSERT_NE(primeiro, nullptr);
    // Hidden to stand for a window behind others or minimised; the next Ctrl+R must show it again.
    primeiro->hide(); // behind other windows, or minimised
    RepositorioRelatorios(c.inst.conexao)
        .gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Novo"), modeloSimples());
    // The same window comes back, shown and reloaded with the item written meanwhile.
    EXPECT_EQ(c.ctrlR(), primeiro);
    EXPECT_TRUE(primeiro->isVisible());
    EXPECT_EQ(primeiro->nomesItens(), QStringList{QStringLiteral("Novo")});
    int exploradores = 0;
    // Counts top-level explorers to prove that no second one was made.
    for (QWidget* w : QApplication::topLevelWidgets())
        exploradores += qobject_cast<ExploradorRelatorios*>(w) != nullptr;
    EXPECT_EQ(exploradores, 1);

    QPointer<ExploradorRelatorios> fechado = primeiro;
    primeiro->close();
    // The closed explorer is deleted by a deferred delete, so those events are flushed before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(fechado.isNull());
    std::unique_ptr<ExploradorRelatorios> segundo(c.ctrlR());
    ASSERT_NE(segundo, nullptr);
    EXPECT_TRUE(segundo->isVisible());
}

TEST(AberturaRepositorio, AMissingStampFailsOnceWithTheFormKeyDownLogAndTheNextCtrlROpens) {
    Console c;
    // The first call creates the tables and the stamp; the explorer itself is not needed.
    delete c.ctrlR();
    // Without the stamp, the next opening runs the creation script again and it fails on the
    // existing table.
    c.inst.conexao.executar(
        QStringLiteral("Delete From QN_Principal.QN_Atualizacoes_Tabelas Where Tabela = 'rb_field'"));
    EXPECT_EQ(c.ctrlR(), nullptr);
    ASSERT_EQ(c.logs.size(), 1);
    EXPECT_TRUE(c.logs[0].startsWith(QStringLiteral("Erro na procedure 'FormKeyDown'"))) << c.logs[0].toStdString();
    EXPECT_TRUE(c.logs[0].contains(QStringLiteral("rb_field already exists"))) << c.logs[0].toStdString();
    // The activity line drops the first 31 characters, the length of the "Erro na procedure
    // 'FormKeyDown'" prefix, and puts "Erro: " in front.
    EXPECT_EQ(c.atividade.linhas.last(), QStringLiteral("Erro: ") + c.logs[0].mid(31));

    // The failed run wrote the stamp again, so this opening succeeds and logs nothing more.
    std::unique_ptr<ExploradorRelatorios> explorador(c.ctrlR());
    EXPECT_NE(explorador, nullptr);
    EXPECT_EQ(c.logs.size(), 1);
}

TEST(AberturaRepositorio, ATableThatCannotBeOpenedKeepsTheExplorerClosed) {
    Console c;
    delete c.ctrlR();
    // Removing a table that the explorer needs makes the next opening fail and name it.
    c.inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.rb_item"));
    EXPECT_EQ(c.ctrlR(), nullptr);
    ASSERT_EQ(c.logs.size(), 1);
    EXPECT_TRUE(
        c.logs[0].startsWith(QStringLiteral("Erro na procedure 'FormKeyDown'Não foi possível abrir a tabela RB_ITEM")))
        << c.logs[0].toStdString();
}

TEST(ExploradorRelatorios, FoldersAreCreatedRenamedMovedAndDeletedFromTheToolbar) {
    Explorador e;
    // Each folder prompt takes the next text in order.
    e.perguntas.textos = {QStringLiteral("Vendas"), QStringLiteral("Recibos"), QStringLiteral("Estoque")};
    e.janela->acaoNovaPasta->trigger();
    e.janela->acaoNovaPasta->trigger(); // inside Vendas, which the first made current
    e.janela->selecionarPasta(RepositorioRelatorios::kRaiz);
    e.janela->acaoNovaPasta->trigger();
    EXPECT_EQ(e.janela->nomesPastas(), QStringList({"Estoque", "Vendas", "Vendas/Recibos"}));

    // Recibos was created right after Vendas, so its id is expected to be the next one.
    const int recibos = e.repo.pastaDeNome(QStringLiteral("Vendas")) + 1;
    e.janela->selecionarPasta(recibos);
    // Index 1 of the offered destinations, which are listed in the check below.
    e.perguntas.escolhas = {1}; // Relatórios/Estoque
    e.janela->acaoMover->trigger();
    EXPECT_EQ(e.perguntas.opcoesVistas,
              QStringList({"Relatórios", "Relatórios/Estoque", "Relatórios/Vendas", "Relatórios/Vendas/Recibos"}));
    EXPECT_EQ(e.janela->nomesPastas(), QStringList({"Estoque", "Estoque/Recibos", "Vendas"}));

    e.perguntas.textos = {QStringLiteral("Comprovantes")};
    // The folder is renamed and then deleted right away; it is empty, so the deletion goes
    // through.
    e.janela->acaoRenomear->trigger();
    e.janela->acaoExcluir->trigger();
    EXPECT_EQ(e.janela->nomesPastas(), QStringList({"Estoque", "Vendas"}));

    // A folder that is not empty stays, and the operator is told why.
    e.janela->selecionarPasta(e.repo.pastaDeNome(QStringLiteral("Vendas")));
    // An item is written straight to Vendas, making the folder not empty.
    e.repo.gravarNovo(e.janela->pastaAtual(), QStringLiteral("Recibo"), modeloSimples());
    e.janela->acaoExcluir->trigger();
    EXPECT_EQ(e.perguntas.avisos, QStringList({"A pasta não está vazia (a lixeira também conta)"}));
    EXPECT_EQ(e.janela->nomesPastas(), QStringList({"Estoque", "Vendas"}));
}

TEST(ExploradorRelatorios, ItemsAreImportedRenamedMovedDeletedRestoredPurgedAndExported) {
    Explorador e;
    const QString arquivo = e.pasta.filePath(QStringLiteral("Recibo.json"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(modeloSimples().paraJson());
    }
    const int vendas = e.repo.criarPasta(QStringLiteral("Vendas"), RepositorioRelatorios::kRaiz);
    e.janela->atualizar();
    e.perguntas.arquivos = {arquivo};
    // Importing names the item after the file without its extension.
    e.janela->acaoImportar->trigger();
    EXPECT_EQ(e.janela->nomesItens(), QStringList({"Recibo"}));

    e.perguntas.textos = {QStringLiteral("Recibo de venda")};
    e.janela->acaoRenomear->trigger();
    EXPECT_EQ(e.janela->nomesItens(), QStringList({"Recibo de venda"}));

    // Index 1 is Relatórios/Vendas, the only folder besides the root.
    e.perguntas.escolhas = {1};
    e.janela->acaoMover->trigger();
    EXPECT_EQ(e.janela->nomesItens(), QStringList());
    e.janela->selecionarPasta(vendas);
    EXPECT_EQ(e.janela->nomesItens(), QStringList({"Recibo de venda"}));
    const int id = e.repo.itens(vendas)[0].id;

    e.janela->selecionarItem(id);
    e.perguntas.arquivos = {e.pasta.filePath(QStringLiteral("exportado.json"))};
    e.janela->acaoExportar->trigger();
    QFile exportado(e.pasta.filePath(QStringLiteral("exportado.json")));
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    // The export writes the stored template unchanged.
    EXPECT_EQ(exportado.readAll(), modeloSimples().paraJson());

    e.janela->selecionarItem(id);
    // Deleting an item moves it to the recycle bin instead of removing it.
    e.janela->acaoExcluir->trigger();
    EXPECT_EQ(e.janela->nomesItens(), QStringList());
    e.janela->selecionarPasta(ExploradorRelatorios::kLixeira);
    EXPECT_EQ(e.janela->nomesItens(), QStringList({"Recibo de venda"}));
    // New reports cannot be created inside the recycle bin.
    EXPECT_FALSE(e.janela->acaoNovoRelatorio->isEnabled());
    e.janela->selecionarItem(id);
    // Restoring returns the item to its folder, Vendas.
    e.janela->acaoRestaurar->trigger();
    EXPECT_EQ(e.janela->nomesItens(), QStringList());
    EXPECT_EQ(e.repo.itens(vendas).size(), 1);

    e.janela->selecionarPasta(vendas);
    e.janela->selecionarItem(id);
    e.janela->acaoExcluir->trigger();
    e.janela->selecionarPasta(ExploradorRelatorios::kLixeira);
    e.janela->selecionarItem(id);
    // Purging asks first. Refused, the item stays; confirmed, it is gone from the repository.
    e.perguntas.confirmacao = false;
    e.janela->acaoPurgar->trigger();
    EXPECT_TRUE(e.repo.item(id).has_value());
    e.perguntas.confirmacao = true;
    e.janela->acaoPurgar->trigger();
    EXPECT_FALSE(e.repo.item(id).has_value());
    EXPECT_TRUE(e.perguntas.avisos.isEmpty()) << e.perguntas.avisos.join('\n').toStdString();
}

TEST(ExploradorRelatorios, AnItemOfAnotherFormatSaysSoAndIsNeverOpenedNorChanged) {
    Explorador e;
    // The bytes are not a template this program reads; the length is given because they contain a
    // control byte.
    const QByteArray alheio("TPF0\x0bTppReport", 13);
    e.inst.conexao.executar(
        QStringLiteral("Insert Into QN_Principal.rb_item (folder_id, item_name, item_type, modified, "
                       "template) Values (0, 'Antigo', 1, '2020-01-01 00:00:00.000', :t)"),
        {{"t", alheio}});
    e.janela->atualizar();
    const int id = e.repo.itens(RepositorioRelatorios::kRaiz)[0].id;
    // Both actions are tried on the same item, and each must refuse with its own warning.
    for (QAction* acao : {e.janela->acaoAbrir, e.janela->acaoEditar}) {
        e.janela->selecionarItem(id);
        acao->trigger();
    }
    ASSERT_EQ(e.perguntas.avisos.size(), 2);
    for (const QString& aviso : e.perguntas.avisos)
        EXPECT_TRUE(aviso.startsWith(QStringLiteral("formato não suportado: o relatório"))) << aviso.toStdString();
    EXPECT_TRUE(e.janela->janelasAbertas().isEmpty());
    // The refused item's bytes are left exactly as they were stored.
    EXPECT_EQ(e.inst.valor(QStringLiteral("Select template From QN_Principal.rb_item")).toByteArray(), alheio);
}

TEST(ExploradorRelatorios, OpeningAnItemShowsItsPreviewAndANewReportOpensTheDesigner) {
    Explorador e;
    const int id = e.repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo"), modeloSimples());
    e.janela->atualizar();
    e.janela->selecionarItem(id);
    // nullopt stands for a cancelled prompt.
    e.perguntas.textos = {std::nullopt}; // the parameter prompt cancelled: no preview
    e.janela->acaoAbrir->trigger();
    EXPECT_TRUE(e.janela->janelasAbertas().isEmpty());
    e.perguntas.textos = {QStringLiteral("1043")};
    e.janela->acaoAbrir->trigger();
    ASSERT_EQ(e.janela->janelasAbertas().size(), 1);
    auto* previa = qobject_cast<JanelaPrevia*>(e.janela->janelasAbertas()[0]);
    ASSERT_NE(previa, nullptr);
    EXPECT_EQ(previa->paginasMostradas(), 1);
    EXPECT_TRUE(previa->isVisible());
    // An A4 page at 96 dpi is about 794 pixels wide; zoomed, it scales, within limits.
    EXPECT_NEAR(previa->tamanhoFolha(0).width(), 794, 2);
    previa->definirZoom(2);
    // At zoom 2 the page is 2 × 793.7 ≈ 1587 pixels wide.
    EXPECT_NEAR(previa->tamanhoFolha(0).width(), 1587, 2);
    previa->definirZoom(10);
    // A zoom of 10 is limited to 4.
    EXPECT_DOUBLE_EQ(previa->zoom(), 4);

    e.perguntas.textos = {QStringLiteral("Extrato")};
    // The new report takes its name from the prompt and appears in the list beside Recibo.
    e.janela->acaoNovoRelatorio->trigger();
    const QList<QWidget*> janelas = e.janela->janelasAbertas();
    auto* designer = qobject_cast<DesignerRelatorios*>(janelas.last());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Quarnel - Gerador de Relatórios"));
    EXPECT_TRUE(designer->isMaximized());
    EXPECT_EQ(e.janela->nomesItens(), QStringList({"Extrato", "Recibo"}));
}

TEST(ExploradorRelatorios, TheListShowsEachIdAndASaveInTheDesignerRefreshesSizeAndDate) {
    Explorador e;
    e.repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Anterior"), modeloSimples());
    const int id = e.repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo"), modeloSimples());
    e.janela->atualizar();
    e.janela->selecionarItem(id);
    const QTreeWidgetItem* linha = e.janela->lista()->currentItem();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(0), QStringLiteral("Recibo"));
    // The second column shows the item's id.
    EXPECT_EQ(linha->text(1), QString::number(id)); // what ID_Relatorio names
    EXPECT_EQ(linha->text(4), QStringLiteral("14/12/2026 12:00"));

    e.janela->acaoEditar->trigger();
    auto* designer = qobject_cast<DesignerRelatorios*>(e.janela->janelasAbertas().last());
    ASSERT_NE(designer, nullptr);
    // The test clock moves ninety minutes, so the shown time should go from 12:00 to 13:30 after
    // the save.
    e.inst.relogio.avancar(90 * 60 * 1000);
    designer->mostrarBanda(DesignerRelatorios::Rodape);
    designer->altura(DesignerRelatorios::Rodape)->setValue(8);
    designer->adicionarItem(ItemRelatorio::Tipo::Texto);
    ASSERT_TRUE(designer->salvar());
    linha = e.janela->lista()->currentItem();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(1), QString::number(id));
    // The size column shows the stored item_size, which now differs from the original template's
    // size because the save added a footer item.
    EXPECT_EQ(linha->text(3),
              e.inst.valor(QStringLiteral("Select item_size From QN_Principal.rb_item Where item_id = :i"), {{"i", id}})
                  .toString());
    EXPECT_NE(linha->text(3), QString::number(modeloSimples().paraJson().size()));
    EXPECT_EQ(linha->text(4), QStringLiteral("14/12/2026 13:30"));
}

TEST(DesignerRelatorios, TheFormEditsSavesAndPreviewsTheReport) {
    Explorador e;
    const int id = e.repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo"), modeloSimples());
    DesignerRelatorios d(e.inst.conexao, id, e.perguntas);
    EXPECT_EQ(d.consulta()->toPlainText(), modeloSimples().consulta);
    ASSERT_EQ(d.tabela(DesignerRelatorios::Detalhe)->rowCount(), 1);

    d.mostrarBanda(DesignerRelatorios::Cabecalho);
    d.altura(DesignerRelatorios::Cabecalho)->setValue(12);
    d.adicionarItem(ItemRelatorio::Tipo::Texto);
    // Row 0 is the text item just added; the Linha added next becomes row 1.
    d.tabela(DesignerRelatorios::Cabecalho)->item(0, DesignerRelatorios::Texto)->setText(QStringLiteral("Recibo nº"));
    d.tabela(DesignerRelatorios::Cabecalho)
        ->item(0, DesignerRelatorios::Alinhamento)
        ->setText(QStringLiteral("Direita"));
    d.tabela(DesignerRelatorios::Cabecalho)->item(0, DesignerRelatorios::Negrito)->setCheckState(Qt::Checked);
    d.adicionarItem(ItemRelatorio::Tipo::Linha);
    d.consulta()->setPlainText(QStringLiteral("Select 'Item ' || :Parameter1 As Descricao"));
    ASSERT_TRUE(d.salvar());
    const ModeloRelatorio salvo = e.repo.lerModelo(id);
    EXPECT_DOUBLE_EQ(salvo.cabecalho.altura, 12);
    ASSERT_EQ(salvo.cabecalho.itens.size(), 2);
    EXPECT_EQ(salvo.cabecalho.itens[0].texto, QStringLiteral("Recibo nº"));
    EXPECT_EQ(salvo.cabecalho.itens[0].alinhamento, ItemRelatorio::Alinhamento::Direita);
    EXPECT_TRUE(salvo.cabecalho.itens[0].negrito);
    EXPECT_EQ(salvo.cabecalho.itens[1].tipo, ItemRelatorio::Tipo::Linha);
    EXPECT_EQ(salvo.consulta, QStringLiteral("Select 'Item ' || :Parameter1 As Descricao"));

    // A wrong value names its place and stores nothing.
    d.tabela(DesignerRelatorios::Cabecalho)->item(1, DesignerRelatorios::X)->setText(QStringLiteral("abc"));
    const QByteArray antes = e.inst.valor(QStringLiteral("Select template From QN_Principal.rb_item")).toByteArray();
    // A value that cannot be read stops the save before anything is written.
    EXPECT_FALSE(d.salvar());
    EXPECT_EQ(e.perguntas.avisos.last(), QStringLiteral("Cabeçalho, item 2, X (mm): \"abc\" não é um número"));
    EXPECT_EQ(e.inst.valor(QStringLiteral("Select template From QN_Principal.rb_item")).toByteArray(), antes);
    // Clears the form so that the preview below can run.
    d.removerItem();

    // The preview runs the form's query with the form's parameters; a failing query is told, not shown.
    d.parametro(0)->setText(QStringLiteral("7"));
    EXPECT_TRUE(d.visualizar());
    d.consulta()->setPlainText(QStringLiteral("Select Descricao From Nao_Existe"));
    // A failing query makes the preview return false and show a warning, with no window.
    EXPECT_FALSE(d.visualizar());
    EXPECT_TRUE(e.perguntas.avisos.last().startsWith(QStringLiteral("a consulta falhou: ")))
        << e.perguntas.avisos.last().toStdString();
}

} // namespace
