#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/InicioAutomatico.h"

#include "comum/Erro.h"

#include <windows.h>

namespace talvora::InicioAutomatico {
namespace {

const wchar_t* const kChave = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN";
const wchar_t* const kValor = L"VodudaTalvora";

QString mensagemSistema(LONG codigo) {
    wchar_t* texto = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   DWORD(codigo), 0, reinterpret_cast<LPWSTR>(&texto), 0, nullptr);
    const QString r = texto ? QString::fromWCharArray(texto).trimmed() : QString::number(codigo);
    LocalFree(texto);
    return r;
}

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
// settings file at its default place, which is where the Windows installation keeps it.
void registrar(const QString& programa, const QString&) {
    HKEY chave = abrir();
    const std::wstring dados = programa.toStdWString();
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
