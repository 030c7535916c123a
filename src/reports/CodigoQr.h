#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QPainter;
class QRectF;

namespace talvora {

// A QR code (libqrencode, error correction M) of a text such as a PIX payment, as a square of modules. One file per
// system: the Windows build has no QR library.
class CodigoQr {
public:
    // Throws Erro when the text does not fit in a QR code.
    explicit CodigoQr(const QString& texto);

    int lado() const { return lado_; }
    bool escuro(int x, int y) const { return modulos_[size_t(y) * size_t(lado_) + size_t(x)]; }
    // Draws the code centred in the largest square of `area`, with the quiet zone of four modules inside it.
    void desenhar(QPainter& p, const QRectF& area) const;

private:
    int lado_ = 0;
    std::vector<bool> modulos_;
};

} // namespace talvora
