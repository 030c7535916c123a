/*
 * Renders a report into a list of page images in memory. DestinoImagens is the target the renderer
 * draws on. It appends a white image for each page and keeps its painter open on the last one, so
 * each call to novaPagina closes one picture and starts the next.
 */
#include "reports/PreviaRelatorio.h"

#include "reports/DestinoPaginas.h"
#include "reports/RenderizadorRelatorio.h"

#include <QPainter>

namespace talvora {
namespace {

class DestinoImagens : public DestinoPaginas {
public:
    DestinoImagens(QList<QImage>& paginas, QSizeF paginaMm, int dpi)
        : paginas_(paginas), paginaMm_(paginaMm), dpi_(dpi) {
        abrir();
    }
    ~DestinoImagens() override { pintor_.end(); }
    QPainter& pintor() override { return pintor_; }
    void novaPagina() override {
        // The painter ends before the next image is appended, because appending may move the image
        // the painter is drawing on.
        pintor_.end();
        abrir();
    }

private:
    void abrir() {
        const double pxPorMm = dpi_ / 25.4;
        QImage pagina(qRound(paginaMm_.width() * pxPorMm), qRound(paginaMm_.height() * pxPorMm), QImage::Format_RGB32);
        // At 96 dpi this is 3780 dots per metre, so text sized in points draws at its paper size.
        pagina.setDotsPerMeterX(qRound(pxPorMm * 1000));
        pagina.setDotsPerMeterY(qRound(pxPorMm * 1000));
        pagina.fill(Qt::white);
        paginas_ << std::move(pagina);
        pintor_.begin(&paginas_.last());
        pintor_.setRenderHint(QPainter::Antialiasing);
        pintor_.setRenderHint(QPainter::TextAntialiasing);
    }

    QList<QImage>& paginas_;
    QSizeF paginaMm_;
    int dpi_;
    QPainter pintor_;
};

} // namespace

PreviaRelatorio PreviaRelatorio::gerar(Conexao& conexao, const ModeloRelatorio& modelo, const QStringList& parametros,
                                       int limitePaginas, int dpi) {
    RenderizadorRelatorio renderizador(conexao, modelo, parametros);
    renderizador.preparar();
    PreviaRelatorio previa;
    {
        DestinoImagens destino(previa.paginas, renderizador.paginaMm(), dpi);
        renderizador.desenhar(destino, limitePaginas);
    }
    previa.cortada = renderizador.cortado();
    return previa;
}

} // namespace talvora
