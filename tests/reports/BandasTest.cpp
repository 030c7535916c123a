/*
 * Renders report templates to PDF over a small store database and reads the result back with
 * poppler's pdftotext and pdfinfo. The tests check band order, totals, value formats, text
 * wrapping and growth, page breaks with repeated group headers, per-row item queries and page
 * sizes. Loja builds the database and renders into one temporary file, which each render
 * overwrites. linhas strips layout blanks so each line compares as plain words, and word positions
 * from pdftotext -bbox let the growth test compare places in millimetres.
 */
#include "reports/Bandas.h"
#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"
#include "reports/FormatoValor.h"
#include "reports/RelatorioPdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiMap>
#include <QRegularExpression>
#include <QSizeF>
#include <gtest/gtest.h>

using namespace talvora;
using teste::banda;
using teste::texto;
using teste::total;
using A = ItemRelatorio::Agregado;
using E = ItemRelatorio::Escopo;

namespace {

// Each test gets a fresh repository and store; gerar checks the page count that gerarPdf returns
// and then returns the PDF's text.
struct Loja : teste::BancoRelatorios {
    Loja() { teste::criarLojaTeste(inst); }
    QString pdf() const { return pasta.filePath(QStringLiteral("saida.pdf")); }
    QString gerar(const ModeloRelatorio& m, int paginas = 1) {
        EXPECT_EQ(gerarPdf(inst.conexao, m, {}, pdf(), QString()), paginas);
        return teste::textoPdf(pdf());
    }
};

const QString kPrecos =
    QStringLiteral("Select Grupo, Produto, Preco, Validade From M7_Real.Precos_Teste Order By Grupo, Produto");

// Price list by group: every band kind once, each naming itself.
ModeloRelatorio listaDePrecos() {
    ModeloRelatorio m;
    m.consulta = kPrecos;
    m.titulo = banda(10, {texto(0, 0, 100, QStringLiteral("TITULO"))});
    m.cabecalho = banda(8, {texto(0, 0, 100, QStringLiteral("CABECALHO"))});
    GrupoRelatorio g;
    g.campo = QStringLiteral("Grupo");
    g.cabecalho = banda(8, {texto(0, 0, 40, QStringLiteral("GRUPO")), texto(40, 0, 60, {}, QStringLiteral("Grupo"))});
    // The group footer shows the sum as money, the count, and the average with two decimals of
    // Preco; for example, Bebidas gives 12,25 + 7,50 = 19,75, a count of 2, and an average of
    // 9,875 shown as 9,88.
    g.rodape = banda(8, {texto(0, 0, 30, QStringLiteral("SOMA")),
                         total(30, QStringLiteral("Preco"), A::Soma, E::Grupo, QStringLiteral("moeda")),
                         total(75, QStringLiteral("Preco"), A::Contagem, E::Grupo),
                         total(120, QStringLiteral("Preco"), A::Media, E::Grupo, QStringLiteral("numero:2"))});
    m.grupos << g;
    m.detalhe = banda(6, {texto(0, 0, 60, {}, QStringLiteral("Produto")),
                          texto(60, 0, 40, {}, QStringLiteral("Preco"), QStringLiteral("moeda"))});
    // The report summary runs over all five rows: minimum 1,20, maximum 98.765,40, and sum
    // 98.789,35.
    m.resumo = banda(8, {texto(0, 0, 30, QStringLiteral("RESUMO")),
                         total(30, QStringLiteral("Preco"), A::Minimo, E::Relatorio, QStringLiteral("numero:2")),
                         total(75, QStringLiteral("Preco"), A::Maximo, E::Relatorio, QStringLiteral("numero:2")),
                         total(120, QStringLiteral("Preco"), A::Soma, E::Relatorio, QStringLiteral("moeda"))});
    // <PAGINA> and <PAGINAS> become this page's number and the total page count.
    m.rodape = banda(8, {texto(0, 0, 100, QStringLiteral("RODAPE Página <PAGINA> de <PAGINAS>"))});
    return m;
}

// Each line's words without the layout's runs of blanks.
QStringList linhas(const QString& texto) {
    QStringList saida;
    // SkipEmptyParts drops empty lines, the trimmed check drops lines made only of blanks, and
    // simplified collapses the column gaps, so 'Café     R$ 12,25' reads 'Café R$ 12,25'.
    for (const QString& l : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty())
            saida << l.simplified();
    return saida;
}

TEST(Bandas, EachBandKindComesInItsPlaceWithGroupAndReportTotals) {
    Loja l;
    // Groups follow the query's Grupo order and products follow within them; on this single page
    // the title, header and summary appear once each and the footer comes last.
    const QStringList esperadas{
        QStringLiteral("TITULO"),
        QStringLiteral("CABECALHO"),
        QStringLiteral("GRUPO Bebidas"),
        QStringLiteral("Café R$ 12,25"),
        QStringLiteral("Suco R$ 7,50"),
        QStringLiteral("SOMA R$ 19,75 2 9,88"),
        QStringLiteral("GRUPO Limpeza"),
        QStringLiteral("Detergente R$ 3,00"),
        QStringLiteral("Esponja R$ 1,20"),
        QStringLiteral("Sabão R$ 98.765,40"),
        QStringLiteral("SOMA R$ 98.769,60 3 32.923,20"),
        QStringLiteral("RESUMO 1,20 98.765,40 R$ 98.789,35"),
        QStringLiteral("RODAPE Página 1 de 1"),
    };
    EXPECT_EQ(linhas(l.gerar(listaDePrecos())), esperadas);
}

TEST(Bandas, FormatsShowNumbersMoneyDatesAndTimesInBrazilianPortuguese) {
    Loja l;
    const struct {
        const char* formato;
        const char* campo;
        const char* esperado;
    } casos[] = {
        {"numero:2", "Preco", "98.765,40"},      {"numero", "Preco", "98.765"},
        {"moeda", "Preco", "R$ 98.765,40"},      {"data", "Validade", "10/04/2026"},
        {"hora", "Validade", "17:45"},           {"data_hora", "Validade", "10/04/2026 17:45"},
        {"data:MM/yyyy", "Validade", "04/2026"}, {"", "Preco", "98765.4"},
        {"moeda", "Produto", "Sabão"}, // text that is no number is shown as it is
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        ModeloRelatorio m;
        // Every case renders the single Sabão row, so the page's whole text is the one formatted
        // value.
        m.consulta = QStringLiteral("Select * From M7_Real.Precos_Teste Where Produto = 'Sabão'");
        m.detalhe = banda(6, {texto(0, 0, 100, {}, QLatin1String(c.campo), QLatin1String(c.formato))});
        EXPECT_EQ(l.gerar(m).trimmed(), QString::fromUtf8(c.esperado));
    }
    // A template with an unrecognised 'moeda:2' format must throw Erro; the page count passed is
    // never compared because gerarPdf throws first.
    ModeloRelatorio errado;
    errado.detalhe = banda(6, {texto(0, 0, 10, QStringLiteral("x"), {}, QStringLiteral("moeda:2"))});
    EXPECT_THROW(l.gerar(errado, 0), Erro);
}

TEST(Bandas, MoneyReadsAsInTheMessagesOfTheSameSale) {
    // A receipt and the message that sends it show one amount the same way: sign before "R$", cents rounded
    // from the decimal form.
    const struct {
        QVariant valor;
        const char* esperado;
    } casos[] = {{-1.5, "-R$ 1,50"}, {1.005, "R$ 1,01"}, {QStringLiteral("1234.5"), "R$ 1.234,50"}};
    for (const auto& c : casos)
        EXPECT_EQ(formatarValor(c.valor, QStringLiteral("moeda")), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST(Bandas, LongTextWrapsAtWordsTheBandGrowsAndNothingIsCutMidLetter) {
    Loja l;
    // Ordinary words, then one 52-letter run, then a last word 'termo' that the test looks for.
    const QString longo = QStringLiteral("Detergente neutro concentrado para louças com fragrância de limão e "
                                         "AbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyz termo");
    l.inst.conexao.executar(QStringLiteral("Update M7_Real.Precos_Teste Set Produto = :p Where Produto = 'Detergente'"),
                            {{"p", longo}});
    ModeloRelatorio m;
    m.consulta = kPrecos;
    ItemRelatorio produto = texto(0, 0, 40, {}, QStringLiteral("Produto"));
    produto.quebrarLinhas = true;
    m.detalhe = banda(5, {produto, texto(50, 0, 40, {}, QStringLiteral("Preco"), QStringLiteral("moeda"))});
    const QStringList l1 = linhas(l.gerar(m));
    // Every letter is there, in order, on lines of their own, and the next row starts below the last of them.
    const qsizetype inicio = l1.indexOf(QRegularExpression(QStringLiteral("^Detergente neutro.*")));
    const qsizetype fim = l1.indexOf(QRegularExpression(QStringLiteral("^termo$|.* termo$")));
    ASSERT_GE(inicio, 0) << l1.join(QLatin1Char('|')).toStdString();
    ASSERT_GT(fim, inicio + 3) << l1.join(QLatin1Char('|')).toStdString();
    QString junto;
    for (qsizetype i = inicio; i <= fim; ++i)
        junto += QString(l1[i]).remove(QStringLiteral("R$ 3,00"));
    // Blanks are dropped on both sides because wrapping turns blanks into line breaks.
    EXPECT_EQ(junto.remove(QLatin1Char(' ')), QString(longo).remove(QLatin1Char(' ')));
    // Esponja sorts right after the renamed Detergente, so the next row must begin after the last
    // wrapped line.
    EXPECT_TRUE(l1.value(fim + 1).startsWith(QStringLiteral("Esponja"))) << l1.value(fim + 1).toStdString();

    // Without wrapping, a text wider than its place ends after a whole letter, with an ellipsis.
    m.detalhe.itens[0].quebrarLinhas = false;
    const QStringList l2 = linhas(l.gerar(m));
    const QString cortado = l2.filter(QStringLiteral("Detergente")).value(0);
    EXPECT_TRUE(cortado.contains(QStringLiteral("…"))) << cortado.toStdString();
    // The part before the ellipsis must be a prefix of the full text.
    EXPECT_TRUE(longo.startsWith(cortado.left(cortado.indexOf(QStringLiteral("…"))))) << cortado.toStdString();
}

// A hundred more products in one group, which then runs from the first page to the third.
void cemNaMercearia(Loja& l) {
    l.inst.conexao.executar(QStringLiteral("Begin"));
    // Zero-padded names, 'Item 000' to 'Item 099', sort in insertion order; each costs 1, so the
    // group sums to 100 with an average of 1.
    for (int i = 0; i < 100; ++i)
        l.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Precos_Teste Values ('Mercearia', :p, 1, '')"),
                                {{"p", QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'))}});
    l.inst.conexao.executar(QStringLiteral("Commit"));
}

TEST(Bandas, PageNumbersCountEveryPageAndGroupsContinueOnTheNext) {
    Loja l;
    cemNaMercearia(l);
    // pdftotext separates pages with form feeds; three pages are expected.
    const QStringList paginas = l.gerar(listaDePrecos(), 3).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página %1 de 3").arg(p + 1)));
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("CABECALHO")));
        // The title band is only on the first page, while the header and footer are on every page.
        EXPECT_EQ(paginas[p].contains(QStringLiteral("TITULO")), p == 0);
    }
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("RESUMO")));
    // The Mercearia footer may be matched in the raw text or after the blanks are collapsed.
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("SOMA R$ 100,00 100 1,00")) ||
                linhas(paginas[2]).contains(QStringLiteral("SOMA R$ 100,00 100 1,00")));
}

TEST(Bandas, AGroupHeaderRepeatsOnEachPageItsGroupContinuesOnUnlessItsTemplatePredatesTheSetting) {
    Loja l;
    cemNaMercearia(l);
    // A template saved before the setting existed has no such key, and printed its headers once.
    QJsonObject raiz = QJsonDocument::fromJson(listaDePrecos().paraJson()).object();
    QJsonArray grupos = raiz.value(QStringLiteral("grupos")).toArray();
    QJsonObject grupo = grupos.at(0).toObject();
    // A current template must write the key, or removing it would prove nothing.
    ASSERT_TRUE(grupo.contains(QStringLiteral("repetir_cabecalho")));
    grupo.remove(QStringLiteral("repetir_cabecalho"));
    grupos.replace(0, grupo);
    raiz.insert(QStringLiteral("grupos"), grupos);
    const struct {
        const char* caso;
        ModeloRelatorio modelo;
        bool repete;
    } casos[] = {{"novo", listaDePrecos(), true},
                 {"de antes", ModeloRelatorio::deJson(QJsonDocument(raiz).toJson()), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList paginas = l.gerar(c.modelo, 3).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(paginas.size(), 3);
        // On the first page every group header appears once in both cases.
        EXPECT_EQ(linhas(paginas[0]).filter(QStringLiteral("GRUPO")),
                  QStringList({QStringLiteral("GRUPO Bebidas"), QStringLiteral("GRUPO Limpeza"),
                               QStringLiteral("GRUPO Mercearia")}));
        for (int p = 1; p < 3; ++p) {
            SCOPED_TRACE(p + 1);
            const QStringList l2 = linhas(paginas[p]);
            // Under the page header, before the group's rows; the groups that ended stay where they were.
            EXPECT_EQ(l2.filter(QStringLiteral("GRUPO")),
                      c.repete ? QStringList{QStringLiteral("GRUPO Mercearia")} : QStringList{});
            // With repetition the group header is the second line, right under the page header.
            EXPECT_EQ(l2.value(1) == QStringLiteral("GRUPO Mercearia"), c.repete) << l2.value(1).toStdString();
        }
        // The group's total still counts each of its rows once.
        EXPECT_TRUE(linhas(paginas[2]).contains(QStringLiteral("SOMA R$ 100,00 100 1,00")));
    }
}

TEST(Bandas, ItemsUnderAGrowingTextMoveDownByItsGrowthAndItemsBesideItStay) {
    Loja l;
    l.inst.conexao.executar(QStringLiteral("Update M7_Real.Precos_Teste Set Produto = :p Where Produto = 'Detergente'"),
                            {{"p", QStringLiteral("Detergente neutro concentrado para louças com fragrância de limão "
                                                  "e glicerina termo")}});
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select Produto, Preco From M7_Real.Precos_Teste Where Grupo = 'Limpeza' "
                                "Order By Produto");
    ItemRelatorio produto = texto(0, 0, 40, {}, QStringLiteral("Produto"));
    produto.quebrarLinhas = true;
    // Under the text: a note and a rule across the row. Beside it: the price, and a note lower down.
    ItemRelatorio regua = teste::forma(ItemRelatorio::Tipo::Linha, 0, 11.5, 100, 0);
    // The row is 12 mm high: the product text, 40 mm wide, at the top; ABAIXO at y 6 under it; the
    // price and LADO at x 50 beside it; and a rule at y 11.5 across the row.
    m.detalhe = banda(12, {produto, texto(0, 6, 40, QStringLiteral("ABAIXO")),
                           texto(50, 0, 40, {}, QStringLiteral("Preco"), QStringLiteral("moeda")),
                           texto(50, 6, 40, QStringLiteral("LADO")), regua});
    l.gerar(m);
    QMultiMap<QString, QRectF> lugares; // by word, top to bottom
    for (const teste::PalavraPdf& p : teste::palavrasPdf(l.pdf()))
        lugares.insert(p.texto, p.lugar);
    const auto de = [&](const char* palavra) {
        QList<QRectF> r = lugares.values(QString::fromUtf8(palavra));
        // Sorted top to bottom, index 0 is the Detergente row, 1 is Esponja and 2 is Sabão.
        std::sort(r.begin(), r.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        return r;
    };
    const QList<QRectF> abaixo = de("ABAIXO"), lado = de("LADO"), rs = de("R$");
    // Each word appears once in each of the three Limpeza rows.
    ASSERT_EQ(abaixo.size(), 3);
    ASSERT_EQ(lado.size(), 3);
    ASSERT_EQ(rs.size(), 3);
    // The rows' first lines: the long text's, and a row of one line under it.
    const QRectF longa = de("Detergente").value(0), curta = de("Esponja").value(0), ultima = de("termo").value(0);
    const double cresceu = ultima.bottom() - longa.top() - 5; // the text's 5 mm grew by this much
    // Growth of more than 10 mm means the text spread over several lines.
    ASSERT_GT(cresceu, 10) << "the text did not wrap";
    // The note under the long text moved by that much: after its last line, where the short row has it.
    EXPECT_GE(abaixo[0].top(), ultima.bottom());
    // ABAIXO's offset in the long row equals its offset in the short row plus the growth, within
    // 0.2 mm.
    EXPECT_NEAR(abaixo[0].top() - longa.top(), abaixo[1].top() - curta.top() + cresceu, 0.2);
    // Beside it, the price and the lower note keep the places they have in the short row.
    EXPECT_NEAR(rs[0].top() - longa.top(), rs[1].top() - curta.top(), 0.1);
    EXPECT_NEAR(lado[0].top() - longa.top(), lado[1].top() - curta.top(), 0.1);
    // The row grew by as much, so the next one starts below the moved note and the rule under it.
    EXPECT_NEAR(curta.top() - longa.top(), 12 + cresceu, 0.2);
    EXPECT_NEAR(de("Sabão").value(0).top() - curta.top(), 12, 0.1);
}

TEST(Bandas, ItemLinesComeFromASecondQueryBoundToTheirRowsFields) {
    Loja l;
    ModeloRelatorio m;
    // :Parameter1 takes the first value of the list passed to gerarPdf, here 1043, so both sales
    // are rendered.
    m.consulta = QStringLiteral("Select Ordem, Cliente From M7_Real.Vendas_Teste Where Ordem >= :Parameter1 "
                                "Order By Ordem");
    // The client's name holds a quote: bound, it is a value; written into the text, it would end the string.
    m.consultaItens = QStringLiteral("Select Produto, Valor From M7_Real.Itens_Venda_Teste Where Venda = :Ordem "
                                     "And Cliente = :Cliente Order By Produto");
    m.detalhe = banda(7, {texto(0, 0, 30, QStringLiteral("VENDA")), texto(30, 0, 30, {}, QStringLiteral("Ordem")),
                          texto(60, 0, 60, {}, QStringLiteral("Cliente"))});
    // The item band is printed once per item row, under its sale's detail band.
    m.linhasItens = banda(5, {texto(10, 0, 60, {}, QStringLiteral("Produto")),
                              texto(80, 0, 40, {}, QStringLiteral("Valor"), QStringLiteral("moeda"))});
    m.resumo = banda(6, {texto(0, 0, 30, QStringLiteral("TOTAL")),
                         total(30, QStringLiteral("Valor"), A::Soma, E::Relatorio, QStringLiteral("moeda")),
                         total(80, QStringLiteral("Produto"), A::Contagem, E::Relatorio)});
    EXPECT_EQ(gerarPdf(l.inst.conexao, m, {QStringLiteral("1043")}, l.pdf(), QString()), 1);
    // The 'Outro' item of sale 1044 is left out by the Cliente binding; the total is 20 + 9,90 + 8
    // = 37,90 over 3 items.
    const QStringList esperadas{QStringLiteral("VENDA 1043 Carla Souza"), QStringLiteral("Arroz R$ 20,00"),
                                QStringLiteral("Feijão R$ 9,90"),         QStringLiteral("VENDA 1044 D'Ávila Ltda"),
                                QStringLiteral("Óleo R$ 8,00"),           QStringLiteral("TOTAL R$ 37,90 3")};
    EXPECT_EQ(linhas(teste::textoPdf(l.pdf())), esperadas);

    // A parameter that names no field of the main query must be refused with a message that names
    // it.
    m.consultaItens = QStringLiteral("Select Produto From M7_Real.Itens_Venda_Teste Where Venda = :Numero");
    try {
        gerarPdf(l.inst.conexao, m, {QStringLiteral("1043")}, l.pdf(), QString());
        ADD_FAILURE() << "rendered";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("a consulta dos itens usa :Numero, que não é um campo da consulta do relatório"));
    }
}

TEST(Bandas, APageTurnedByItemLinesShowsTheSaleItBelongsToInItsHeader) {
    Loja l;
    l.inst.conexao.executar(QStringLiteral("Begin"));
    // Eighty more items on top of sale 1043's two run the item lines over onto a second page.
    for (int i = 0; i < 80; ++i)
        l.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Itens_Venda_Teste Values (1043, 'Carla Souza', "
                                               ":p, 1)"),
                                {{"p", QStringLiteral("Parafuso %1").arg(i, 2, 10, QLatin1Char('0'))}});
    l.inst.conexao.executar(QStringLiteral("Commit"));
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select Ordem, Cliente From M7_Real.Vendas_Teste Where Ordem = 1043");
    m.consultaItens = QStringLiteral("Select Produto From M7_Real.Itens_Venda_Teste Where Venda = :Ordem "
                                     "Order By Produto");
    m.cabecalho = banda(8, {texto(0, 0, 30, QStringLiteral("PEDIDO")), texto(30, 0, 30, {}, QStringLiteral("Ordem"))});
    m.detalhe = banda(7, {texto(0, 0, 60, {}, QStringLiteral("Cliente"))});
    m.linhasItens = banda(5, {texto(10, 0, 60, {}, QStringLiteral("Produto"))});
    const QStringList paginas = l.gerar(m, 2).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    // The header band's Ordem field shows 1043 on the second page as well, taken from the sale
    // whose items turned the page.
    for (const QString& pagina : paginas)
        EXPECT_EQ(linhas(pagina).value(0), QStringLiteral("PEDIDO 1043"));
    // Parafuso 79, the last item in order, is on the second page.
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Parafuso 79")));
}

// pdfinfo's page size of the first page, in millimetres.
QSizeF tamanhoPagina(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    // pdfinfo reports points, and at 72 points and 25.4 mm to the inch 595.28 pts becomes 210 mm;
    // an empty size is returned when no page size is found.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72) : QSizeF();
}

TEST(Bandas, AReceiptRollIs80mmWideAndAsLongAsItsContentAndPagesMayTurn) {
    Loja l;
    ModeloRelatorio m;
    // The page is 80 mm wide with 3 mm margins, and a height of 0 makes it as long as its content.
    m.larguraPaginaMm = 80;
    m.alturaPaginaMm = 0;
    m.margemMm = 3;
    m.consulta = kPrecos;
    m.titulo = banda(10, {texto(0, 0, 74, QStringLiteral("LOJA"))});
    m.detalhe = banda(5, {texto(0, 0, 50, {}, QStringLiteral("Produto"))});
    m.rodape = banda(6, {texto(0, 0, 74, QStringLiteral("FIM <PAGINA>/<PAGINAS>"))});
    const QStringList cinco = linhas(l.gerar(m));
    EXPECT_EQ(cinco.first(), QStringLiteral("LOJA"));
    EXPECT_EQ(cinco.last(), QStringLiteral("FIM 1/1"));
    const QSizeF curto = tamanhoPagina(l.pdf());
    EXPECT_NEAR(curto.width(), 80, 0.5);
    // Margins, title, five 5 mm detail rows and footer give 3 + 10 + 25 + 6 + 3 = 47 mm.
    EXPECT_NEAR(curto.height(), 3 + 10 + 5 * 5 + 6 + 3, 0.5);

    // Copying every row with ' 2' appended doubles the list to ten products.
    l.inst.conexao.executar(QStringLiteral("Insert Into M7_Real.Precos_Teste Select Grupo, Produto || ' 2', Preco, "
                                           "Validade From M7_Real.Precos_Teste"));
    // The title, ten product lines and the footer make 12 lines, and the page grows to 3 + 10 + 50
    // + 6 + 3 = 72 mm.
    EXPECT_EQ(linhas(l.gerar(m)).size(), 12);
    EXPECT_NEAR(tamanhoPagina(l.pdf()).height(), 3 + 10 + 10 * 5 + 6 + 3, 0.5);

    // Turned sideways: an A4 page in landscape.
    m.larguraPaginaMm = 297;
    m.alturaPaginaMm = 210;
    l.gerar(m);
    const QSizeF deitada = tamanhoPagina(l.pdf());
    EXPECT_NEAR(deitada.width(), 297, 0.5);
    EXPECT_NEAR(deitada.height(), 210, 0.5);
}

} // namespace
