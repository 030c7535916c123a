#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/SaidaConsole.h"

#include <cstdlib>
#include <windows.h>

namespace talvora::SaidaConsole {
namespace {

UINT paginaAnterior = 0;

bool escreveNoConsole() {
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modo) ||
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &modo);
}

} // namespace

void usarUtf8() {
    // Output to a file or a pipe keeps the bytes as written; only a console translates them.
    if (paginaAnterior != 0 || !escreveNoConsole())
        return;
    paginaAnterior = GetConsoleOutputCP();
    if (paginaAnterior == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    // The console outlives the program (cmd.exe): its page is its own again afterwards.
    std::atexit([] { SetConsoleOutputCP(paginaAnterior); });
}

} // namespace talvora::SaidaConsole

#endif
