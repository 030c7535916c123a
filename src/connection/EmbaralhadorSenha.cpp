/*
 * Shifts every UTF-16 code unit of a password by a fixed amount: Encript_Senha adds the "ç" marker
 * in front, and Decript_Senha drops the first character before shifting back.
 */
#include "connection/EmbaralhadorSenha.h"

namespace talvora {

QString EmbaralhadorSenha::deslocar(const QString& S, int passo) const {
    QString r = S;
    for (QChar& c : r)
        c = QChar(char16_t(c.unicode() + passo)); // 16-bit wrap-around
    return r;
}

QString EmbaralhadorSenha::Decript_Senha(const QString& S) const {
    return deslocar(S.mid(1), -deslocamento_);
}

QString EmbaralhadorSenha::Encript_Senha(const QString& S) const {
    return QChar(0x00E7) + deslocar(S, deslocamento_);
}

} // namespace talvora
