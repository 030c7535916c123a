#pragma once

#include "reports/ModeloRelatorio.h"

#include <QList>

namespace talvora {

// Where the items of one band stand once its growing texts know their height. An item below a growing text (its
// top at or under the text's bottom and some of its width shared) moves down by what the text grew, and by what
// moved that text, so a long text never runs over it; an item beside the text stays where it is. The band grows
// to hold everything.
struct DisposicaoBanda {
    double altura = 0;
    QList<double> deslocamento; // per item, millimetres down from its place in the template
    QList<double> alturaItem;   // per item, the height it is drawn with

    // `alturaTexto[i]`: the height the text of item i needs when it grows (a wrapping text), or else below 0.
    static DisposicaoBanda dispor(const BandaRelatorio& banda, const QList<double>& alturaTexto);
};

} // namespace talvora
