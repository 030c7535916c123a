#pragma once

#include <QString>

namespace talvora {

// Checks of a queue row made before anything is sent, so a bad row fails with its reason instead of going
// to the wrong number or out empty.

// A number of digits written with blanks, "+", "-", "(", ")" or "." between them, optionally followed by one
// "@" suffix ("@c.us", "@s.whatsapp.net", "@g.us"). Letters in the number are refused: dropping them would
// send to another number.
bool numeroValido(const QString& fone);

// Empty when the file can be sent; otherwise the reason ("Arquivo não encontrado: <path>" for a missing
// file, a folder or one that cannot be read, "Arquivo vazio: <path>" for 0 bytes).
QString problemaArquivo(const QString& caminho);

} // namespace talvora
