/*
 * On Windows, protects the secret with the system's per-user data protection, so no key file is
 * involved and the constructor's path is ignored. Both calls copy the system's output into a
 * QByteArray and free the system buffer with LocalFree.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "comum/Erro.h"
#include "platform/ProtecaoDados.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <dpapi.h>

namespace talvora {

ProtecaoDados::ProtecaoDados(QString) {}

QString ProtecaoDados::arquivoChavePadrao() {
    return {};
}

QByteArray ProtecaoDados::proteger(const QByteArray& claro) const {
    DATA_BLOB entrada{DWORD(claro.size()), reinterpret_cast<BYTE*>(const_cast<char*>(claro.constData()))};
    DATA_BLOB saida{};
    if (!CryptProtectData(&entrada, nullptr, nullptr, nullptr, nullptr, 0, &saida))
        throw Erro(QStringLiteral("Falha ao proteger o dado"));
    QByteArray r(reinterpret_cast<const char*>(saida.pbData), int(saida.cbData));
    LocalFree(saida.pbData);
    return r;
}

std::optional<QByteArray> ProtecaoDados::desproteger(const QByteArray& protegido) const {
    DATA_BLOB entrada{DWORD(protegido.size()), reinterpret_cast<BYTE*>(const_cast<char*>(protegido.constData()))};
    DATA_BLOB saida{};
    // Data protected by another user or machine, altered, or never protected fails here and
    // becomes nullopt.
    if (!CryptUnprotectData(&entrada, nullptr, nullptr, nullptr, nullptr, 0, &saida))
        return std::nullopt;
    QByteArray r(reinterpret_cast<const char*>(saida.pbData), int(saida.cbData));
    LocalFree(saida.pbData);
    return r;
}

} // namespace talvora

#endif
