/*
 * Tests RepositorioRelatorios over the tables of a test database: the folder tree, the life of an
 * item through the recycle folder, refusal of items stored in another format, and export and
 * import through JSON files. The Repositorio fixture binds a repository to the fixture's
 * connection and adds two helpers. One gives the item names of a folder and the other gives the
 * raw template bytes stored in QN_Principal.rb_item, so that the tests can check what was written
 * without going through the repository's parsing.
 */
#include "reports/RepositorioRelatorios.h"
#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct Repositorio : teste::BancoRelatorios {
    RepositorioRelatorios repo{inst.conexao};
    // Names come in the order that itens returns them, which the tests expect to be alphabetical.
    QStringList nomes(int pasta) {
        QStringList n;
        for (const ItemRepositorio& i : repo.itens(pasta))
            n << i.nome;
        return n;
    }
    // These are the stored bytes exactly as they are, with no parsing, so a foreign template can
    // be compared byte for byte.
    QByteArray modeloGuardado(int id) {
        return inst.valor(QStringLiteral("Select template From QN_Principal.rb_item Where item_id = :id"), {{"id", id}})
            .toByteArray();
    }
};

TEST(RepositorioRelatorios, FoldersAreCreatedRenamedMovedAndOnlyRemovedWhenEmpty) {
    Repositorio r;
    const int vendas = r.repo.criarPasta(QStringLiteral("Vendas"), RepositorioRelatorios::kRaiz);
    const int recibos = r.repo.criarPasta(QStringLiteral("Recibos"), vendas);
    const int antigos = r.repo.criarPasta(QStringLiteral("Antigos"), recibos);
    // A name already used under the same parent is refused, as are a blank name and one of 61
    // characters.
    EXPECT_THROW(r.repo.criarPasta(QStringLiteral("Recibos"), vendas), Erro);
    EXPECT_THROW(r.repo.criarPasta(QStringLiteral("  "), vendas), Erro);
    EXPECT_THROW(r.repo.criarPasta(QString(61, QLatin1Char('x')), vendas), Erro);

    r.repo.renomearPasta(recibos, QStringLiteral("Comprovantes"));
    // Antigos sits under Recibos, which sits under Vendas, so this move would make Vendas its own
    // ancestor.
    EXPECT_THROW(r.repo.moverPasta(vendas, antigos), Erro); // into its own grandchild
    EXPECT_THROW(r.repo.moverPasta(vendas, vendas), Erro);
    r.repo.moverPasta(antigos, RepositorioRelatorios::kRaiz);
    QStringList arvore;
    for (const PastaRelatorio& p : r.repo.pastas())
        arvore << QStringLiteral("%1<%2").arg(p.nome).arg(p.pai);
    // Each entry is name<parent id, and the root shows as 0. Renaming kept the id of Recibos, now
    // "Comprovantes", still under Vendas.
    EXPECT_EQ(arvore, QStringList({"Antigos<0", QStringLiteral("Comprovantes<%1").arg(vendas), "Vendas<0"}));

    const int item = r.repo.gravarNovo(recibos, QStringLiteral("Recibo"), teste::modeloRecibo(QString()));
    EXPECT_THROW(r.repo.excluirPasta(vendas), Erro); // has a folder
    r.repo.excluirItem(item);
    // An item in the recycle folder still keeps its old folder from being removed, until it is
    // purged.
    EXPECT_THROW(r.repo.excluirPasta(recibos), Erro); // its item is in the recycle folder
    r.repo.purgarItem(item);
    r.repo.excluirPasta(recibos);
    r.repo.excluirPasta(vendas);
    EXPECT_EQ(r.repo.pastas().size(), 1);
    EXPECT_EQ(r.repo.pastaDeNome(QStringLiteral("Antigos")), antigos);
    // A name with no folder does not resolve to the id of an existing one.
    EXPECT_NE(r.repo.pastaDeNome(QStringLiteral("Novos")), antigos);
}

TEST(RepositorioRelatorios, ItemsGoToTheRecycleFolderAndComeBackOrArePurged) {
    Repositorio r;
    const int a = r.repo.criarPasta(QStringLiteral("A"), RepositorioRelatorios::kRaiz);
    const int b = r.repo.criarPasta(QStringLiteral("B"), RepositorioRelatorios::kRaiz);
    const int recibo = r.repo.gravarNovo(a, QStringLiteral("Recibo"), teste::modeloRecibo(QStringLiteral("Select 1")));
    const int extrato = r.repo.gravarNovo(a, QStringLiteral("Extrato"), teste::modeloRecibo(QString()));
    EXPECT_EQ(r.nomes(a), QStringList({"Extrato", "Recibo"}));
    // Two items in the same folder cannot share a name, and renaming onto a taken name is refused
    // the same way.
    EXPECT_THROW(r.repo.gravarNovo(a, QStringLiteral("Recibo"), teste::modeloRecibo(QString())), Erro);
    // tamanho is the byte length of the template's JSON. modificado comes from the test clock, so
    // exact equality holds.
    EXPECT_EQ(r.repo.item(recibo)->tamanho, teste::modeloRecibo(QStringLiteral("Select 1")).paraJson().size());
    EXPECT_EQ(r.repo.item(recibo)->modificado, r.inst.relogio.agora());

    r.repo.renomearItem(extrato, QStringLiteral("Extrato mensal"));
    EXPECT_THROW(r.repo.renomearItem(extrato, QStringLiteral("Recibo")), Erro);
    r.repo.moverItem(extrato, b);
    EXPECT_EQ(r.nomes(b), QStringList({"Extrato mensal"}));

    r.repo.excluirItem(recibo);
    EXPECT_EQ(r.nomes(a), QStringList());
    ASSERT_EQ(r.repo.lixeira().size(), 1);
    EXPECT_EQ(r.repo.lixeira()[0].excluido, r.inst.relogio.agora());
    // A deleted item cannot be read until it is restored.
    EXPECT_THROW(r.repo.lerModelo(recibo), Erro);
    // Only an item already in the recycle folder can be purged.
    EXPECT_THROW(r.repo.purgarItem(extrato), Erro); // not in the recycle folder
    r.repo.restaurarItem(recibo);
    EXPECT_EQ(r.nomes(a), QStringList({"Recibo"}));
    // Restoring returns the item to its former folder with its template intact.
    EXPECT_EQ(r.repo.lerModelo(recibo).consulta, QStringLiteral("Select 1"));

    r.repo.excluirItem(recibo);
    r.repo.purgarItem(recibo);
    // Purging deletes the row, so item gives no value and lerModelo reports the id as unknown.
    EXPECT_FALSE(r.repo.item(recibo).has_value());
    try {
        r.repo.lerModelo(recibo);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("o relatório %1 não existe no repositório").arg(recibo));
    }
}

TEST(RepositorioRelatorios, AnItemOfAnotherFormatIsNeverReadAsOursNorOverwritten) {
    Repositorio r;
    const QByteArray alheio("TPF0\x0bTppReport", 13);
    // The row is written straight into the table with item_type 1, so it bypasses the repository's
    // own checks.
    r.inst.conexao.executar(
        QStringLiteral("Insert Into QN_Principal.rb_item (folder_id, item_name, item_type, modified, "
                       "template) Values (0, 'Antigo', 1, '2020-01-01 00:00:00.000', :t)"),
        {{"t", alheio}});
    const int id = r.inst.valor(QStringLiteral("Select item_id From QN_Principal.rb_item")).toInt();
    // Reading, overwriting and exporting must each refuse the foreign item.
    for (const auto& acao : std::initializer_list<std::function<void()>>{
             [&] { r.repo.lerModelo(id); }, [&] { r.repo.gravarModelo(id, teste::modeloRecibo(QString())); },
             [&] { r.repo.exportar(id, r.pasta.filePath(QStringLiteral("x.json"))); }}) {
        try {
            acao();
            ADD_FAILURE() << "an item of type 1 was taken for ours";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("formato não suportado"))) << e.mensagem().toStdString();
        }
    }
    // The refused overwrite left the stored bytes unchanged, and the refused export created no
    // file.
    EXPECT_EQ(r.modeloGuardado(id), alheio);
    EXPECT_FALSE(QFile::exists(r.pasta.filePath(QStringLiteral("x.json"))));
}

TEST(RepositorioRelatorios, ExportAndImportCarryTheTemplateAndABadFileStoresNothing) {
    Repositorio r;
    ModeloRelatorio m =
        teste::modeloRecibo(QStringLiteral("Select Nome As Descricao From Cli_For Where Ordem = :Parameter1"));
    const int id = r.repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo"), m);
    const QString arquivo = r.pasta.filePath(QStringLiteral("recibo.json"));
    r.repo.exportar(id, arquivo);
    const int copia = r.repo.importar(arquivo, r.repo.pastaDeNome(QStringLiteral("Cópias")), QStringLiteral("Recibo"));
    // Import stores exactly the bytes that were exported.
    EXPECT_EQ(r.modeloGuardado(copia), r.modeloGuardado(id));
    EXPECT_EQ(r.repo.lerModelo(copia).consulta, m.consulta);

    // A file changed by hand is stored as it was edited.
    m.consulta = QStringLiteral("Select 2 As Descricao");
    r.repo.gravarModelo(copia, m);
    EXPECT_EQ(r.repo.lerModelo(copia).consulta, QStringLiteral("Select 2 As Descricao"));

    QFile truncado(r.pasta.filePath(QStringLiteral("truncado.json")));
    ASSERT_TRUE(truncado.open(QIODevice::WriteOnly));
    // The first 40 bytes of a stored template are not a complete JSON, so the import must fail.
    truncado.write(r.modeloGuardado(id).left(40));
    truncado.close();
    const int antes = r.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.rb_item")).toInt();
    EXPECT_THROW(r.repo.importar(truncado.fileName(), RepositorioRelatorios::kRaiz, QStringLiteral("Outro")), Erro);
    EXPECT_THROW(r.repo.importar(r.pasta.filePath(QStringLiteral("nao-existe.json")), RepositorioRelatorios::kRaiz,
                                 QStringLiteral("Outro")),
                 Erro);
    // Neither failed import inserted a row.
    EXPECT_EQ(r.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.rb_item")).toInt(), antes);
}

} // namespace
