/*
 * Encodes the text as UTF-8 with libqrencode, keeping only each module's dark flag in row order;
 * desenhar scales the modules to the area, leaving the quiet zone around them.
 */
#include "reports/CodigoQr.h"

#include "comum/Erro.h"

#include <QPainter>
#include <QRectF>
#include <memory>
#include <qrencode.h>

namespace talvora {

CodigoQr::CodigoQr(const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    // QRcode_free releases the encoder's result on every exit, including the throw below.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> codigo(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    // A null result means the encoding failed, such as text too long for any QR version.
    if (!codigo)
        throw Erro(QStringLiteral("o texto do código QR não cabe num código QR (%1 bytes)").arg(utf8.size()));
    lado_ = codigo->width;
    modulos_.resize(size_t(lado_) * size_t(lado_));
    for (size_t i = 0; i < modulos_.size(); ++i)
        modulos_[i] = codigo->data[i] & 1; // bit 0: a dark module
}

void CodigoQr::desenhar(QPainter& p, const QRectF& area) const {
    constexpr int kZonaMuda = 4;
    const double ladoArea = std::min(area.width(), area.height());
    // Example: a 25-module code in a 132-unit square gives 132 / (25 + 8) = 4 units per module, so
    // the first module starts 16 units in.
    const double modulo = ladoArea / (lado_ + 2 * kZonaMuda);
    const QPointF origem(area.x() + (area.width() - ladoArea) / 2 + kZonaMuda * modulo,
                         area.y() + (area.height() - ladoArea) / 2 + kZonaMuda * modulo);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Runs of dark modules in a row as one rectangle: fewer shapes, and no hairline seams between modules.
    for (int y = 0; y < lado_; ++y)
        for (int x = 0; x < lado_;) {
            if (!escuro(x, y)) {
                ++x;
                continue;
            }
            // Here x is dark; the run ends at the first light module or at the row's end, and x
            // jumps past it.
            int fim = x;
            while (fim < lado_ && escuro(fim, y))
                ++fim;
            p.drawRect(QRectF(origem.x() + x * modulo, origem.y() + y * modulo, (fim - x) * modulo, modulo));
            x = fim;
        }
    p.restore();
}

} // namespace talvora
