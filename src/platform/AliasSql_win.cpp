/*
 * Reads one SQL Server client alias from the registry's ConnectTo key; the settings group is not
 * used here.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/AliasSql.h"

#include <windows.h>

namespace talvora::AliasSql {

QString valor(const QString& nome, const AliasesSql&) {
    BOOL wow64 = FALSE;
    // A 32-bit process on 64-bit Windows would be sent to the 32-bit view unless it asks for the
    // 64-bit one.
    IsWow64Process(GetCurrentProcess(), &wow64);
    HKEY chave = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", 0,
                      KEY_READ | (wow64 ? KEY_WOW64_64KEY : 0), &chave) != ERROR_SUCCESS)
        return {};
    wchar_t dados[1024];
    // One wchar_t is held back so the terminator always fits. A longer value fails the query and
    // yields empty text.
    DWORD tamanho = sizeof(dados) - sizeof(wchar_t);
    DWORD tipo = 0;
    QString r;
    if (RegQueryValueExW(chave, reinterpret_cast<LPCWSTR>(nome.utf16()), nullptr, &tipo, reinterpret_cast<BYTE*>(dados),
                         &tamanho) == ERROR_SUCCESS &&
        tipo == REG_SZ) {
        // The byte count becomes a character index: 10 bytes put the terminator at dados[5].
        dados[tamanho / sizeof(wchar_t)] = 0;
        r = QString::fromWCharArray(dados);
    }
    RegCloseKey(chave);
    return r;
}

} // namespace talvora::AliasSql

#endif
