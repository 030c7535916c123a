/*
 * Turns a Windows error code into the system's text for it followed by the code, or only the code
 * when the system has no text.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/MensagemSistema_win.h"

#include <windows.h>

namespace talvora {

QString mensagemSistema(unsigned long codigo) {
    wchar_t* texto = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   DWORD(codigo), 0, reinterpret_cast<LPWSTR>(&texto), 0, nullptr);
    const QString r = texto ? QString::fromWCharArray(texto).trimmed() : QString();
    LocalFree(texto);
    // Example: code 5 with system text T gives "T (erro 5)"; a code without text gives "erro 5".
    return r.isEmpty() ? QStringLiteral("erro %1").arg(codigo) : QStringLiteral("%1 (erro %2)").arg(r).arg(codigo);
}

} // namespace talvora

#endif
