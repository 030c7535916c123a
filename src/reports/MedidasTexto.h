#pragma once

#include "reports/ModeloRelatorio.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <array>
#include <unordered_map>

namespace talvora {

// The fonts of a report's text items and how their texts fall into lines. Everything is measured on one reference
// resolution (the PDF's), so a page breaks alike in the PDF, the preview and a counting pass. Items are known by
// their address: the template must outlive this object unchanged.
class MedidasTexto {
public:
    struct Estilo {
        QFont fonte;
        QFontMetricsF metricas;
        double alturaLinhaMm;
        QColor cor;
        double letraMaisLarga; // pixels of the reference resolution
        // The advance of each Latin-1 character, measured on first use (below 0: not yet).
        std::array<double, 256> avanco;
    };

    MedidasTexto();

    Estilo& estilo(const ItemRelatorio& item);
    // The lines `texto` takes in `item`: wrapped at words (at any letter for a word wider than the item) when the
    // item wraps, else one line, ending in "…" after a whole letter when it is too wide.
    QStringList linhas(const ItemRelatorio& item, const QString& texto);

private:
    bool cabe(Estilo& estilo, const QString& texto, double larguraPx) const;

    QImage referencia_;
    std::unordered_map<const ItemRelatorio*, Estilo> estilos_;
};

} // namespace talvora
