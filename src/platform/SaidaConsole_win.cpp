#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/SaidaConsole.h"

#include <io.h>
#include <windows.h>

namespace talvora::SaidaConsole {

void escrever(std::FILE* saida, const QString& texto) {
    // A stream with no handle (a service's standard error) has descriptor -2 and no handle either.
    const int descritor = _fileno(saida);
    const HANDLE h = descritor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descritor)) : INVALID_HANDLE_VALUE;
    DWORD modo = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo)) {
        std::fflush(saida); // what the C runtime still holds goes first
        DWORD escritos = 0;
        WriteConsoleW(h, reinterpret_cast<const wchar_t*>(texto.utf16()), DWORD(texto.size()), &escritos, nullptr);
        return;
    }
    std::fputs(texto.toUtf8().constData(), saida);
}

} // namespace talvora::SaidaConsole

#endif
