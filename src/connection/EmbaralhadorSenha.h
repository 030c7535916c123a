#pragma once

#include <QString>

namespace talvora {

// The scrambler of passwords in the network list: "ç" followed by the password with each 16-bit character
// code raised by a small shift, which must match the tools that write the list (setting DeslocamentoSenha).
class EmbaralhadorSenha {
public:
    explicit EmbaralhadorSenha(int deslocamento) : deslocamento_(deslocamento) {}

    static bool embaralhada(const QString& S) { return S.startsWith(QChar(0x00E7)); }

    // Drops the first character (the marker, not examined) and lowers every other code by the shift.
    QString Decript_Senha(const QString& S) const;
    // Raises every code by the shift and puts the marker in front.
    QString Encript_Senha(const QString& S) const;

private:
    QString deslocar(const QString& S, int passo) const;

    int deslocamento_;
};

} // namespace talvora
