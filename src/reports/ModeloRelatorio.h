#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <Qt>

namespace talvora {

// One element of a band. Positions and sizes in millimetres from the band's top-left corner.
struct ItemRelatorio {
    // New kinds go at the end: the designer keeps a kind as its number.
    enum class Tipo { Texto, Linha, Imagem, Caixa, QrCode };
    enum class Alinhamento { Esquerda, Centro, Direita };
    // A computed value over `campo` (Contagem without a field counts rows).
    enum class Agregado { Nenhum, Soma, Contagem, Media, Minimo, Maximo };
    // Agregado per group (reset when the band's group, or the innermost one, starts) or for the whole report.
    enum class Escopo { Grupo, Relatorio };

    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0, largura = 40, altura = 5;
    // Texto and QrCode: the fixed text, or the value of `campo` of the current row when `campo` is set.
    // "<PAGINA>" and "<PAGINAS>" in a fixed text are the page number and the page count.
    QString texto;
    // Texto, Imagem and QrCode: a column of the report's query, or of the item lines' query in their band (an
    // image column holds PNG or JPEG bytes, or the same as base64 text).
    QString campo;
    // Imagem without a field: the picture kept inside the template (PNG or JPEG bytes), or else an image file.
    QByteArray imagem;
    QString arquivo;
    QString fonte; // family; empty: the report's default
    double fontePt = 10;
    bool negrito = false;
    bool italico = false;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    // Texto: "numero[:casas]", "moeda", "data[:padrão]", "hora[:padrão]", "data_hora[:padrão]"; empty: as read.
    QString formato;
    // Texto: long text continues on further lines and the band grows to hold them.
    bool quebrarLinhas = false;
    Agregado agregado = Agregado::Nenhum;
    Escopo escopo = Escopo::Relatorio;
    // Text, line and border colour; fill (shading) of a Texto or Caixa, empty for none. "#rrggbb".
    QString cor = QStringLiteral("#000000");
    QString fundo;
    // Linha: drawn from (x, y) to (x + largura, y + altura), this thick. Caixa: its border, 0 for none.
    double espessura = 0.3;

    // The horizontal alignment as Qt draws it, the same on the designer's page and in the PDF.
    Qt::Alignment alinhamentoQt() const;
};

struct BandaRelatorio {
    double altura = 0; // millimetres; 0 leaves the band out
    QList<ItemRelatorio> itens;
};

// Rows with the same value of `campo` (the query orders them) get a header before and a footer after them.
struct GrupoRelatorio {
    QString campo;
    BandaRelatorio cabecalho, rodape;
    // The header again at the top of each page the group continues on. A template saved before this setting
    // existed reads as false, as it printed.
    bool repetirCabecalho = true;
};

// A report of our own format, stored in rb_item.template with item type kItemType and as UTF-8 JSON (README,
// "Report templates"). Bands: the title once at the top of the first page, the page header at the top and the
// page footer at the bottom of every page, group headers and footers, the detail band once per row of the
// query, after it the item lines band once per row of the item lines' query (which names the row's fields as
// :Campo), and the summary once after the last row. The queries may name :Parameter1, :Parameter2 and
// :Parameter3, bound as text.
struct ModeloRelatorio {
    static constexpr int kItemType = 1001;
    // The page of a template that names none (version 1 always had this one): A4 with 6.35 mm margins.
    static constexpr double kLarguraPaginaMm = 210, kAlturaPaginaMm = 297, kMargemMm = 6.35;

    QString consulta;
    QString consultaItens;
    // Page height 0: a receipt roll, one page as long as the content.
    double larguraPaginaMm = kLarguraPaginaMm, alturaPaginaMm = kAlturaPaginaMm, margemMm = kMargemMm;
    BandaRelatorio titulo, cabecalho, detalhe, linhasItens, resumo, rodape;
    QList<GrupoRelatorio> grupos; // outermost first

    bool rolo() const { return alturaPaginaMm <= 0; }

    QByteArray paraJson() const;
    // Reads this version and the ones before it; throws Erro "formato não suportado: …" for bytes that are
    // not a complete template of ours.
    static ModeloRelatorio deJson(const QByteArray& bytes);
};

} // namespace talvora
