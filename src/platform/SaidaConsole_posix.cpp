/*
 * Outside Windows, writes the text to the stream as UTF-8 bytes.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/SaidaConsole.h"

namespace talvora::SaidaConsole {

void escrever(std::FILE* saida, const QString& texto) {
    std::fputs(texto.toUtf8().constData(), saida);
}

} // namespace talvora::SaidaConsole

#endif
