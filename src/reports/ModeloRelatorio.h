#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace talvora {

// One element of a band. Positions and sizes in millimetres from the band's top-left corner.
struct ItemRelatorio {
    enum class Tipo { Texto, Linha, Imagem };
    enum class Alinhamento { Esquerda, Centro, Direita };

    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0, largura = 40, altura = 5;
    // Texto: the fixed text, or the value of `campo` of the current row when `campo` is set. "<PAGINA>" in a
    // fixed text is the page number.
    QString texto;
    // Texto and Imagem: a column of the report's query (an image column holds PNG or JPEG bytes).
    QString campo;
    // Imagem without a field: an image file.
    QString arquivo;
    double fontePt = 10;
    bool negrito = false;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    // Linha: drawn from (x, y) to (x + largura, y + altura), this thick.
    double espessura = 0.3;
};

struct BandaRelatorio {
    double altura = 0; // millimetres; 0 leaves the band out
    QList<ItemRelatorio> itens;
};

// A report of our own format, stored in rb_item.template with item type kItemType: A4 with 6.35 mm
// margins; a header band at the top and a footer band at the bottom of every page, and the detail band once
// per row of the query, on as many pages as the rows need. The query may name :Parameter1, :Parameter2 and
// :Parameter3, bound as text. Stored as UTF-8 JSON (README, "Report templates").
struct ModeloRelatorio {
    static constexpr int kItemType = 1001;
    static constexpr double kLarguraPaginaMm = 210, kAlturaPaginaMm = 297, kMargemMm = 6.35;

    QString consulta;
    BandaRelatorio cabecalho, detalhe, rodape;

    QByteArray paraJson() const;
    // Throws Erro "formato não suportado: …" for bytes that are not a complete template of ours.
    static ModeloRelatorio deJson(const QByteArray& bytes);
};

} // namespace talvora
