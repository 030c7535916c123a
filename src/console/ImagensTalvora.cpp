/*
 * Draws the program's pictures with QPainter at run time. Each small picture starts from a
 * transparent square made by tela. icone draws on a 64-unit grid scaled to the requested side, so
 * one drawing serves every size. iconeAplicativo and quadrosBandeja build on icone, and
 * fundoEscolha paints it into the chooser's background.
 */
#include "console/ImagensTalvora.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace talvora::ImagensTalvora {
namespace {

const QColor kVerde(0x1f, 0xa8, 0x5a);
const QColor kVerdeEscuro(0x0e, 0x6b, 0x3a);

// Filled with transparent, since a new QPixmap's contents are undefined.
QPixmap tela(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    return p;
}

} // namespace

QPixmap icone(int lado, qreal giro) {
    QPixmap p = tela(lado);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // With lado 16, the scale is 0.25, so the ellipse at (4,4) of size 56×50 lands at (1,1) with
    // size 14×12.5.
    g.scale(lado / 64.0, lado / 64.0);
    // Bubble with its tail at the lower left.
    QPainterPath bolha;
    bolha.addEllipse(QRectF(4, 4, 56, 50));
    QPainterPath cauda;
    cauda.moveTo(12, 40);
    cauda.lineTo(6, 60);
    cauda.lineTo(26, 50);
    cauda.closeSubpath();
    QLinearGradient grad(0, 0, 0, 64);
    grad.setColorAt(0, kVerde.lighter(120));
    grad.setColorAt(1, kVerdeEscuro);
    g.setPen(QPen(kVerdeEscuro, 2));
    g.setBrush(grad);
    // The union of bubble and tail draws one outline, with no seam where the tail joins.
    g.drawPath(bolha.united(cauda));
    // Paper plane.
    g.translate(32, 29);
    // Turns about the plane's own centre, (32,29) in the grid. QPainter rotates clockwise for
    // positive degrees, so the tray's negative values tilt the plane counter-clockwise.
    g.rotate(giro);
    QPainterPath aviao;
    aviao.moveTo(-15, -2);
    aviao.lineTo(16, -12);
    aviao.lineTo(6, 14);
    aviao.lineTo(0, 3);
    aviao.closeSubpath();
    g.setPen(QPen(QColor(0xe8, 0xf5, 0xee), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::white);
    g.drawPath(aviao);
    g.setPen(QPen(kVerdeEscuro, 1.5));
    // The fold line runs from the plane's inner corner to its nose.
    g.drawLine(QPointF(0, 3), QPointF(16, -12));
    return p;
}

QIcon iconeAplicativo() {
    QIcon i;
    // One pixmap per common size lets QIcon pick a drawn size rather than scale a single one.
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        i.addPixmap(icone(lado));
    return i;
}

QList<QIcon> quadrosBandeja() {
    QList<QIcon> quadros;
    // The angles go 0, −8, −16, −8, so looping the four frames swings the plane out and back
    // without a jump.
    for (qreal giro : {0.0, -8.0, -16.0, -8.0})
        quadros.append(QIcon(icone(64, giro)));
    return quadros;
}

QPixmap internet(bool online) {
    QPixmap p = tela(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Green when online, red when offline; the outline is a darker shade and the globe's fill a
    // lighter one.
    const QColor cor = online ? kVerde : QColor(0xc6, 0x28, 0x28);
    g.setPen(QPen(cor.darker(130), 1.5));
    g.setBrush(cor.lighter(150));
    g.drawEllipse(QRectF(2, 2, 26, 26));
    g.setBrush(Qt::NoBrush);
    // The narrow inner ellipse and the two lines form the globe's meridian and axes.
    g.drawEllipse(QRectF(9, 2, 12, 26));
    g.drawLine(QPointF(2, 15), QPointF(28, 15));
    g.drawLine(QPointF(15, 2), QPointF(15, 28));
    // The badge at the lower right.
    g.setPen(Qt::NoPen);
    g.setBrush(cor);
    g.drawEllipse(QRectF(17, 17, 14, 14));
    g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (online) {
        g.drawLine(QPointF(20.5, 24), QPointF(23, 27));
        g.drawLine(QPointF(23, 27), QPointF(28, 20.5));
    } else {
        g.drawLine(QPointF(21, 21), QPointF(27, 27));
        g.drawLine(QPointF(27, 21), QPointF(21, 27));
    }
    return p;
}

QPixmap fundoEscolha(const QSize& tamanho) {
    // Not made transparent first, because the gradient below covers the whole rectangle.
    QPixmap p(tamanho);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, tamanho.width(), tamanho.height());
    grad.setColorAt(0, QColor(0x12, 0x3b, 0x2a));
    grad.setColorAt(1, QColor(0x0b, 0x22, 0x30));
    g.fillRect(p.rect(), grad);
    // The 56-pixel icon sits at (24,16), and the texts start near x 94 to clear it.
    g.drawPixmap(24, 16, icone(56));
    QFont f = g.font();
    f.setPixelSize(26);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QPointF(94, 44), QStringLiteral("Voduda Talvora"));
    f.setPixelSize(14);
    f.setBold(false);
    g.setFont(f);
    g.setPen(QColor(0xc8, 0xe6, 0xd4));
    g.drawText(QPointF(96, 64), QStringLiteral("Escolha o servidor de banco de dados da loja"));
    return p;
}

QPixmap fechar(int lado) {
    QPixmap p = tela(lado);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xd3, 0x2f, 0x2f));
    g.drawEllipse(QRectF(1, 1, lado - 2, lado - 2));
    // The stroke scales with the side: lado 20 gives a width of 2.5.
    g.setPen(QPen(Qt::white, lado / 8.0, Qt::SolidLine, Qt::RoundCap));
    // The margin is 30% of the side, so with lado 20 the cross runs from 6 to 14 on both axes.
    const qreal m = lado * 0.3;
    g.drawLine(QPointF(m, m), QPointF(lado - m, lado - m));
    g.drawLine(QPointF(lado - m, m), QPointF(m, lado - m));
    return p;
}

} // namespace talvora::ImagensTalvora
