#include "reports/CodigoQr.h"

#include "comum/Erro.h"

#include <QRectF>

namespace talvora {

// The Windows toolchain carries no QR library: a report with a QR item fails naming why, instead of printing a
// payment slip without its code.
CodigoQr::CodigoQr(const QString&) {
    throw Erro(QStringLiteral("códigos QR não estão disponíveis nesta compilação para Windows (sem libqrencode)"));
}

void CodigoQr::desenhar(QPainter&, const QRectF&) const {}

} // namespace talvora
