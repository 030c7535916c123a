#pragma once

#include "db/Conexao.h"
#include "reports/ModeloRelatorio.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace talvora {

// The first pages of a report as pictures, for the preview: real data, the same layout as the PDF.
struct PreviaRelatorio {
    QList<QImage> paginas;
    bool cortada = false; // more pages than were drawn

    // Throws Erro like the PDF does. `dpi` sets the pictures' size (96: about 794 × 1123 pixels).
    static PreviaRelatorio gerar(Conexao& conexao, const ModeloRelatorio& modelo, const QStringList& parametros,
                                 int limitePaginas, int dpi = 96);
};

} // namespace talvora
