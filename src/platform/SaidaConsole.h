#pragma once

#include <QString>
#include <cstdio>

namespace talvora {

// The programs' messages on standard output, standard error or a log file. Files and pipes take UTF-8. A Windows
// console takes the text as wide characters: given bytes, it shows them in its output code page (an OEM one), and
// the C runtime may convert them through the ANSI code page first, so accented text came out garbled there.
namespace SaidaConsole {
void escrever(std::FILE* saida, const QString& texto);
} // namespace SaidaConsole

} // namespace talvora
