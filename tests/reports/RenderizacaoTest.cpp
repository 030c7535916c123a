/*
 * Tests rendering a report to PDF end to end against a test database. Vendas fills a table with
 * the items of sale 501 plus one row of sale 502. A template from modeloRecibo selects those rows
 * through :Parameter1. gerarPdf writes the file and returns its page count, and teste::textoPdf
 * extracts the text that the checks search. The tests cover rows filtered by the parameter, page
 * breaks with a repeated header and footer, pictures from a blob column and from a file, failures
 * that leave no file, and gerarPdfDoRepositorio naming its output.
 */
#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"
#include "reports/RelatorioPdf.h"
#include "reports/RepositorioRelatorios.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The fixture builds on BancoRelatorios, which supplies the connection (inst) and the temporary
// folder (pasta).
struct Vendas : teste::BancoRelatorios {
    // Items of sale 501: `linhas` of them, numbered from 1.
    explicit Vendas(int linhas) {
        // Foto starts Null for every row. The image test fills row 1 only.
        inst.conexao.executar(QStringLiteral("Create Table M7_Real.Itens_Teste (Ordem_Movimento int, Seq int, "
                                             "Descricao varchar(60), Foto blob)"));
        inst.conexao.executar(QStringLiteral("Begin"));
        for (int i = 1; i <= linhas; ++i)
            inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Itens_Teste Values (501, :s, :d, Null)"),
                                  {{"s", i}, {"d", QStringLiteral("Produto %1").arg(i, 4, 10, QLatin1Char('0'))}});
        // This row belongs to another sale and must never be rendered. It checks that :Parameter1
        // filters the query.
        inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Itens_Teste Values (502, 1, 'Outra venda', Null)"));
        inst.conexao.executar(QStringLiteral("Commit"));
    }
    QString pdf() const { return pasta.filePath(QStringLiteral("saida.pdf")); }
};

// Order By Seq keeps the rows in numeric order, which the order and pagination checks rely on.
const QString kConsulta =
    QStringLiteral("Select Descricao, Foto From M7_Real.Itens_Teste Where Ordem_Movimento = :Parameter1 Order By Seq");

TEST(Renderizacao, ThePdfShowsHeaderRowsOfTheParameterAndPageFooters) {
    Vendas v(3);
    ModeloRelatorio m = teste::modeloRecibo(kConsulta);
    ItemRelatorio parametro;
    parametro.y = 9;
    parametro.texto = QStringLiteral("Venda");
    m.cabecalho.itens << parametro;
    // There are 3 rows and one header, which fit on a single page.
    EXPECT_EQ(gerarPdf(v.inst.conexao, m, {QStringLiteral("501")}, v.pdf(), QStringLiteral("Recibo")), 1);
    const QString texto = teste::textoPdf(v.pdf());
    for (const char* esperado : {"Recibo de venda", "Produto 0001", "Produto 0002", "Produto 0003", "Página 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Outra venda")));
    // Text order in the extracted PDF follows drawing order, so row 1 must come before row 3.
    EXPECT_LT(texto.indexOf(QStringLiteral("Produto 0001")), texto.indexOf(QStringLiteral("Produto 0003")));
}

// 6 mm rows between a 20 mm header and an 8 mm footer on 284.3 mm: 42 rows a page.
TEST(Renderizacao, RowsContinueOnNewPagesEachWithItsHeaderAndFooter) {
    Vendas v(100);
    // At 42 rows a page, 100 rows give 42 + 42 + 16, so 3 pages.
    EXPECT_EQ(gerarPdf(v.inst.conexao, teste::modeloRecibo(kConsulta), {QStringLiteral("501")}, v.pdf(), QString()), 3);
    // The text of each page is separated by a form feed. SkipEmptyParts drops empty pieces, such
    // as one after a trailing form feed, so the page count matches.
    const QStringList paginas = teste::textoPdf(v.pdf()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 3);
    // Pages hold rows 1–42, 43–84 and 85–100.
    const struct { int primeiro, ultimo; } esperadas[] = {{1, 42}, {43, 84}, {85, 100}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Recibo de venda")));
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página %1").arg(p + 1)));
        EXPECT_TRUE(
            paginas[p].contains(QStringLiteral("Produto %1").arg(esperadas[p].primeiro, 4, 10, QLatin1Char('0'))));
        EXPECT_TRUE(
            paginas[p].contains(QStringLiteral("Produto %1").arg(esperadas[p].ultimo, 4, 10, QLatin1Char('0'))));
        // The row after each page's last must start the next page. For page 3 that is row 101,
        // which does not exist.
        EXPECT_FALSE(
            paginas[p].contains(QStringLiteral("Produto %1").arg(esperadas[p].ultimo + 1, 4, 10, QLatin1Char('0'))));
    }
}

TEST(Renderizacao, ImagesOfRowsAndFilesAreDrawnAndARowWithoutOneLeavesAGap) {
    Vendas v(2);
    // A 40 × 40 red picture is encoded as PNG bytes in memory and stored in row 1's blob. Row 2
    // keeps Null.
    QImage vermelho(40, 40, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    vermelho.save(&buffer, "PNG");
    v.inst.conexao.executar(QStringLiteral("Update M7_Real.Itens_Teste Set Foto = :f Where Seq = 1"), {{"f", png}});
    // A blue picture is saved as a file, for an item that reads from a path rather than from a
    // column.
    const QString logo = v.pasta.filePath(QStringLiteral("logo.png"));
    QImage azul(40, 40, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    ASSERT_TRUE(azul.save(logo));

    ModeloRelatorio m = teste::modeloRecibo(kConsulta);
    ItemRelatorio foto;
    foto.tipo = ItemRelatorio::Tipo::Imagem;
    foto.campo = QStringLiteral("Foto");
    foto.x = 160;
    m.detalhe.itens << foto;
    ItemRelatorio arquivo;
    arquivo.tipo = ItemRelatorio::Tipo::Imagem;
    arquivo.arquivo = logo;
    arquivo.x = 170;
    m.cabecalho.itens << arquivo;
    ASSERT_EQ(gerarPdf(v.inst.conexao, m, {QStringLiteral("501")}, v.pdf(), QString()), 1);
    QFile f(v.pdf());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The row's picture and the header's file, each embedded once; the second row has none.
    EXPECT_EQ(f.readAll().count("/Subtype /Image"), 2);
    // Row 2 still renders its text even though its picture is missing.
    EXPECT_TRUE(teste::textoPdf(v.pdf()).contains(QStringLiteral("Produto 0002")));
}

TEST(Renderizacao, AReportThatCannotBeRenderedSaysWhyAndLeavesNoFile) {
    Vendas v(1);
    // The template's detail band uses the field Descricao, which this query does not return.
    ModeloRelatorio semCampo = teste::modeloRecibo(QStringLiteral("Select Seq From M7_Real.Itens_Teste"));
    ModeloRelatorio semTabela = teste::modeloRecibo(QStringLiteral("Select Descricao From M7_Real.Nao_Existe"));
    ModeloRelatorio semImagem = teste::modeloRecibo(kConsulta);
    ItemRelatorio logo;
    logo.tipo = ItemRelatorio::Tipo::Imagem;
    // This file is never created, so the footer's picture cannot be loaded.
    logo.arquivo = v.pasta.filePath(QStringLiteral("sumiu.png"));
    semImagem.rodape.itens << logo;
    const struct {
        const char* caso;
        ModeloRelatorio modelo;
        QString inicio;
    } casos[] = {
        {"a field the query lacks", semCampo, QStringLiteral("o campo \"Descricao\" não está na consulta")},
        {"a query that fails", semTabela, QStringLiteral("a consulta falhou: ")},
        {"an image file that is missing", semImagem, QStringLiteral("imagem não encontrada ou ilegível: ")},
    };
    for (const auto& c : casos) {
        try {
            gerarPdf(v.inst.conexao, c.modelo, {QStringLiteral("501")}, v.pdf(), QString());
            ADD_FAILURE() << c.caso << ": rendered";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith(c.inicio)) << c.caso << ": " << e.mensagem().toStdString();
        }
        // Every case writes to the same path, so this check also confirms that no earlier case
        // left a file behind.
        EXPECT_FALSE(QFile::exists(v.pdf())) << c.caso;
    }
}

TEST(Renderizacao, TheRepositoryItemIsRenderedUnderItsNameAndUnknownIdsAreRefused) {
    Vendas v(2);
    RepositorioRelatorios repo(v.inst.conexao);
    // The name contains ':' and '/', which the output file name below replaces with '_'.
    const int id = repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo: venda/balcão"),
                                   teste::modeloRecibo(kConsulta));
    const QString caminho =
        gerarPdfDoRepositorio(v.inst.conexao, QString::number(id), {QStringLiteral("501")}, v.pasta.path());
    // The file name is the item name with ':' and '/' turned into '_', then a space and the first
    // parameter: "Recibo: venda/balcão" with "501" gives "Recibo_ venda_balcão 501.pdf".
    EXPECT_EQ(caminho, v.pasta.filePath(QStringLiteral("Recibo_ venda_balcão 501.pdf")));
    EXPECT_TRUE(teste::textoPdf(caminho).contains(QStringLiteral("Produto 0002")));
    // The first parameter comes from a queue row: it names a file in the folder, never a path out of it.
    const int semConsulta = repo.gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral(".Aviso"), ModeloRelatorio());
    const struct {
        int id;
        QString parametro;
        QString arquivo;
    } nomes[] = {{semConsulta, QStringLiteral("../../etc/x"), QStringLiteral("Aviso .._.._etc_x.pdf")},
                 {semConsulta, QStringLiteral(" . "), QStringLiteral("Aviso.pdf")},
                 {semConsulta, QString(), QStringLiteral("Aviso.pdf")}};
    for (const auto& n : nomes)
        EXPECT_EQ(gerarPdfDoRepositorio(v.inst.conexao, QString::number(n.id), {n.parametro}, v.pasta.path()),
                  v.pasta.filePath(n.arquivo));

    const struct {
        QString id;
        QString erro;
    } casos[] = {{QStringLiteral("999"), QStringLiteral("o relatório 999 não existe no repositório")},
                 {QStringLiteral("abc"), QStringLiteral("\"abc\" não é o número de um relatório")},
                 {QStringLiteral("-3"), QStringLiteral("\"-3\" não é o número de um relatório")}};
    // An unknown number, a non-number and a negative number are each refused with an exact message
    // before any rendering.
    for (const auto& c : casos) {
        try {
            gerarPdfDoRepositorio(v.inst.conexao, c.id, {}, v.pasta.path());
            ADD_FAILURE() << c.id.toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), c.erro);
        }
    }
}

} // namespace
