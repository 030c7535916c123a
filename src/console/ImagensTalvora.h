#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace talvora {

// The program's own pictures, drawn at run time: no image file has to travel with the program.
namespace ImagensTalvora {
// A green speech bubble with a paper plane: the window's and the desktop entry's icon.
QPixmap icone(int lado, qreal giro = 0);
QIcon iconeAplicativo();
// The tray's animation: the icon with its plane turned a little further in each picture.
QList<QIcon> quadrosBandeja();
// The internet indicator: a globe with a tick (online) or a cross (offline), 32 × 32.
QPixmap internet(bool online);
// The chooser's background and its close picture.
QPixmap fundoEscolha(const QSize& tamanho);
QPixmap fechar(int lado);
} // namespace ImagensTalvora

} // namespace talvora
