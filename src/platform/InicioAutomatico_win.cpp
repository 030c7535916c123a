#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/InicioAutomatico.h"

#include "comum/Erro.h"
#include "platform/MensagemSistema_win.h"

#include <QDir>

#include <windows.h>

namespace talvora::InicioAutomatico {
namespace {

const wchar_t* const kChave = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN";
const wchar_t* const kValor = L"VodudaTalvora";

HKEY abrir() {
    HKEY chave = nullptr;
    const LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kChave, 0, KEY_ALL_ACCESS, &chave);
    if (r != ERROR_SUCCESS)
        throw Erro(mensagemSistema(r));
    return chave;
}

} // namespace

QString local() {
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN\\VodudaTalvora");
}

QString titulo() {
    return QStringLiteral("Iniciar  junto com Windows");
}

// The Run key holds a command line without an environment of its own: the program started from it reads the
// settings file at its default place, which is where the Windows installation keeps it. The path is quoted: an
// unquoted one with blanks ("C:\Program Files\...") would start C:\Program.exe if such a file existed.
void registrar(const QString& programa, const QString&) {
    HKEY chave = abrir();
    const std::wstring dados =
        (QLatin1Char('"') + QDir::toNativeSeparators(programa) + QLatin1Char('"')).toStdWString();
    const LONG r = RegSetValueExW(chave, kValor, 0, REG_SZ, reinterpret_cast<const BYTE*>(dados.c_str()),
                                  DWORD((dados.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(chave);
    if (r != ERROR_SUCCESS)
        throw Erro(mensagemSistema(r));
}

void remover() {
    HKEY chave = abrir();
    const LONG r = RegDeleteValueW(chave, kValor);
    RegCloseKey(chave);
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        throw Erro(mensagemSistema(r));
}

} // namespace talvora::InicioAutomatico

#endif
