#pragma once

#include <QByteArray>
#include <QString>

namespace talvora {

// A JPEG image of the picture in Base64Text (plain base64, or behind a data URL header). Any picture Qt
// reads is encoded anew as JPEG, so a PNG sent to a screen that keeps JPEG arrives as JPEG; transparent
// parts become white. Throws Erro "O texto Base64 está vazio." for blank text, and Erro when the text is
// not base64 or holds no readable picture.
QByteArray Base64ToJpegStream(const QString& Base64Text);

} // namespace talvora
