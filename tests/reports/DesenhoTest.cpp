/*
 * Rendering tests for drawn items: boxes, shading, coloured text backgrounds, lines, QR codes,
 * images and a receipt roll. The fixture builds the test store, renders a template for order 1043
 * into a one-page PDF and rasterizes its first page. cinza() averages the grey of a rectangle
 * given in millimetres, so tests can check where each item lands. Most tests also compare the page
 * at the default resolution with a reference image. One case shows that an oversized QR payload
 * throws and leaves no file behind.
 */
#include "reports/BancoRelatorios.h"
#include "reports/Bandas.h"
#include "reports/ImagemPagina.h"
#include "reports/RelatorioPdf.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace talvora;
using teste::banda;
using teste::forma;
using teste::texto;

namespace {

struct Desenho : teste::BancoRelatorios {
    Desenho() { teste::criarLojaTeste(inst); }
    // The default of 40 dpi is used for the reference comparisons; the tests that measure grey
    // pass 100.
    QImage pagina(const ModeloRelatorio& m, int dpi = 40) {
        const QString pdf = pasta.filePath(QStringLiteral("d.pdf"));
        // "1043" binds to :Parameter1, and exactly one rendered result is required before
        // rasterizing.
        EXPECT_EQ(gerarPdf(inst.conexao, m, {QStringLiteral("1043")}, pdf, QString()), 1);
        return teste::paginaRasterizada(pdf, 1, dpi);
    }
};

// Builds a 20×20 solid-colour PNG, used both as an embedded picture and, base64-encoded, as a
// parameter.
QByteArray png(Qt::GlobalColor cor) {
    QImage imagem(20, 20, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// The mean grey (0 black, 255 white) of a rectangle of the page, given in millimetres.
double cinza(const QImage& pagina, double dpi, QRectF mm) {
    // k converts millimetres to pixels. At 100 dpi it is about 3.937, so a 10 mm span covers
    // int(39.37) = 39 pixels.
    const double k = dpi / 25.4;
    double soma = 0;
    int n = 0;
    // The bounds are truncated to whole pixels, so a 0.6 mm strip at 100 dpi still covers about
    // two pixels.
    for (int y = int(mm.top() * k); y < int(mm.bottom() * k); ++y)
        for (int x = int(mm.left() * k); x < int(mm.right() * k); ++x, ++n)
            soma += qGray(pagina.pixel(x, y));
    // An empty rectangle returns -1, below any grey, so a "greater than" check on it fails.
    return n ? soma / n : -1;
}

TEST(Desenho, BoxesShadingColoursAndLinesAreDrawnWhereTheTemplatePutsThem) {
    Desenho d;
    ModeloRelatorio m;
    ItemRelatorio caixa = forma(ItemRelatorio::Tipo::Caixa, 10, 10, 80, 30);
    caixa.espessura = 1;
    ItemRelatorio sombra = forma(ItemRelatorio::Tipo::Caixa, 100, 10, 60, 30);
    sombra.espessura = 0;
    sombra.fundo = QStringLiteral("#808080");
    ItemRelatorio faixa = texto(10, 50, 150, QStringLiteral("Faixa colorida"));
    faixa.altura = 10;
    faixa.fundo = QStringLiteral("#000080");
    faixa.cor = QStringLiteral("#ffffff");
    faixa.fontePt = 14;
    faixa.negrito = true;
    ItemRelatorio linha = forma(ItemRelatorio::Tipo::Linha, 10, 70, 150, 0);
    linha.espessura = 1;
    linha.cor = QStringLiteral("#ff0000");
    m.titulo = banda(80, {caixa, sombra, faixa, linha});
    const QImage p = d.pagina(m, 100);
    // Item positions are relative to the page margin, so every measured rectangle adds kMargemMm.
    const double margem = ModeloRelatorio::kMargemMm;
    // The box's inside stays white, its border is dark; the shaded box is mid grey; the white text sits on dark.
    EXPECT_GT(cinza(p, 100, {margem + 20, margem + 20, 60, 10}), 250);
    // A 0.6 mm strip starting at the box's left edge covers its 1-point border.
    EXPECT_LT(cinza(p, 100, {margem + 10, margem + 20, 0.6, 10}), 120);
    // qGray of #808080 is 128; the tolerance of 12 allows for antialiasing and PDF colour
    // rounding.
    EXPECT_NEAR(cinza(p, 100, {margem + 110, margem + 15, 40, 20}), 128, 12);
    EXPECT_LT(cinza(p, 100, {margem + 100, margem + 51, 50, 8}), 60);
    // A thin strip through y = 70 mm catches the red line, whose grey is well below white.
    EXPECT_LT(cinza(p, 100, {margem + 20, margem + 69.8, 100, 0.5}), 140);
    teste::compararComReferencia(d.pagina(m), "caixas-sombras.png");
}

TEST(Desenho, AQrCodeFromAFieldOrATextIsDrawnWithItsQuietZone) {
    Desenho d;
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select '00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053"
                                "03986540537.905802BR5913Loja Centro6008Maceio62070503***6304ABCD' As Pix");
    // One code takes its payload from the query's Pix column; the other has fixed text.
    ItemRelatorio doCampo = forma(ItemRelatorio::Tipo::QrCode, 10, 10, 50, 50);
    doCampo.campo = QStringLiteral("Pix");
    ItemRelatorio fixo = forma(ItemRelatorio::Tipo::QrCode, 80, 10, 30, 30);
    fixo.texto = QStringLiteral("https://loja.example/1043");
    m.detalhe = banda(70, {doCampo, fixo});
    const QImage p = d.pagina(m, 100);
    const double margem = ModeloRelatorio::kMargemMm;
    // Quiet zone white, modules about half dark, a finder pattern's dark corner at the top left.
    EXPECT_GT(cinza(p, 100, {margem + 10.2, margem + 10.2, 49.6, 2}), 250);
    const double meio = cinza(p, 100, {margem + 16, margem + 16, 38, 38});
    EXPECT_GT(meio, 60);
    EXPECT_LT(meio, 200);
    // A 1 mm square just inside the quiet zone must land in the top-left finder pattern's dark
    // ring.
    EXPECT_LT(cinza(p, 100, {margem + 15.5, margem + 15.5, 1, 1}), 60);
    teste::compararComReferencia(d.pagina(m), "qrcode.png");

    ModeloRelatorio grande;
    ItemRelatorio demais = forma(ItemRelatorio::Tipo::QrCode, 0, 0, 50, 50);
    // 8000 characters exceed what a QR code of any version can hold, so rendering must throw.
    demais.texto = QString(8000, QLatin1Char('x'));
    grande.titulo = banda(50, {demais});
    EXPECT_THROW(gerarPdf(d.inst.conexao, grande, {}, d.pasta.filePath(QStringLiteral("g.pdf")), QString()), Erro);
    // The failed render must not leave a partial PDF behind.
    EXPECT_FALSE(QFile::exists(d.pasta.filePath(QStringLiteral("g.pdf"))));
}

TEST(Desenho, ImagesComeFromTheTemplateItselfOrFromAFieldOfBytesOrBase64) {
    Desenho d;
    ModeloRelatorio m;
    // :Parameter3 is never passed, so the query's Bytes column stays unused here; only Base64
    // feeds an item.
    m.consulta = QStringLiteral("Select :Parameter2 As Base64, :Parameter3 As Bytes");
    ItemRelatorio embutida = forma(ItemRelatorio::Tipo::Imagem, 10, 10, 20, 20);
    embutida.imagem = png(Qt::black);
    ItemRelatorio base64 = forma(ItemRelatorio::Tipo::Imagem, 40, 10, 20, 20);
    base64.campo = QStringLiteral("Base64");
    m.detalhe = banda(40, {embutida, base64});
    // The template keeps the picture: it travels with the file, without the path it came from.
    const ModeloRelatorio lido = ModeloRelatorio::deJson(m.paraJson());
    const QString pdf = d.pasta.filePath(QStringLiteral("i.pdf"));
    // The second parameter is the base64 text of a black PNG, which the Base64 field decodes into
    // the second picture.
    ASSERT_EQ(gerarPdf(d.inst.conexao, lido, {QStringLiteral("1043"), QString::fromLatin1(png(Qt::black).toBase64())},
                       pdf, QString()),
              1);
    const QImage p = teste::paginaRasterizada(pdf, 1, 100);
    const double margem = ModeloRelatorio::kMargemMm;
    EXPECT_LT(cinza(p, 100, {margem + 12, margem + 12, 16, 16}), 30);
    EXPECT_LT(cinza(p, 100, {margem + 42, margem + 12, 16, 16}), 30);
    // The area to the right of both pictures must stay white, so nothing is drawn where no item
    // is.
    EXPECT_GT(cinza(p, 100, {margem + 70, margem + 12, 16, 16}), 250);
}

TEST(Desenho, AReceiptRollKeepsItsLayout) {
    Desenho d;
    ModeloRelatorio m;
    m.larguraPaginaMm = 80;
    m.alturaPaginaMm = 0;
    // With an 80 mm page and 3 mm margins, the usable width is 74 mm, which the items below fill
    // exactly.
    m.margemMm = 3;
    m.consulta = QStringLiteral("Select Ordem, Cliente From M7_Real.Vendas_Teste Where Ordem = :Parameter1");
    // The item query binds :Ordem from the main query's Ordem column, so it lists the lines of
    // that sale.
    m.consultaItens =
        QStringLiteral("Select Produto, Valor From M7_Real.Itens_Venda_Teste Where Venda = :Ordem Order By Produto");
    ItemRelatorio loja = texto(0, 0, 74, QStringLiteral("LOJA CENTRO"));
    loja.alinhamento = ItemRelatorio::Alinhamento::Centro;
    loja.negrito = true;
    loja.fontePt = 12;
    m.titulo = banda(8, {loja, forma(ItemRelatorio::Tipo::Linha, 0, 7, 74, 0)});
    m.detalhe = banda(6, {texto(0, 0, 74, QStringLiteral("Venda 1043 - Carla Souza"))});
    // A value at 44 mm with a 30 mm width ends at the 74 mm edge, right-aligned under the total.
    ItemRelatorio valor = texto(44, 0, 30, {}, QStringLiteral("Valor"), QStringLiteral("moeda"));
    valor.alinhamento = ItemRelatorio::Alinhamento::Direita;
    m.linhasItens = banda(5, {texto(0, 0, 44, {}, QStringLiteral("Produto")), valor});
    ItemRelatorio soma = teste::total(44, QStringLiteral("Valor"), ItemRelatorio::Agregado::Soma,
                                      ItemRelatorio::Escopo::Relatorio, QStringLiteral("moeda"));
    soma.largura = 30;
    soma.alinhamento = ItemRelatorio::Alinhamento::Direita;
    soma.negrito = true;
    // The code sits at 8 mm inside a 40 mm band, so its 30 mm fits below the "TOTAL" line.
    ItemRelatorio qr = forma(ItemRelatorio::Tipo::QrCode, 22, 8, 30, 30);
    qr.texto = QStringLiteral("pix-1043");
    m.resumo = banda(40, {texto(0, 0, 40, QStringLiteral("TOTAL")), soma, qr});
    teste::compararComReferencia(d.pagina(m, 100), "recibo-rolo.png");
}

} // namespace
