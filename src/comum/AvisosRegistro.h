#pragma once

#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"

namespace talvora {

// Message boxes for a process without a screen: the text becomes an activity line and the
// question takes its default answer, so nothing waits for a click that cannot come.
class AvisosRegistro : public Avisos {
public:
    AvisosRegistro(RegistroAtividade& registro, bool respostaPadrao = false)
        : registro_(registro), respostaPadrao_(respostaPadrao) {}
    void mostrar(const QString& texto, Icone, const QString& titulo) override {
        registro_.adicionar(titulo.isEmpty() ? texto : titulo + QStringLiteral(": ") + texto);
    }
    bool perguntar(const QString& texto, const QString& titulo, Padrao padrao = Padrao::Sim) override {
        mostrar(texto, Icone::Pergunta, titulo);
        return padrao == Padrao::Sim && respostaPadrao_;
    }

private:
    RegistroAtividade& registro_;
    bool respostaPadrao_;
};

} // namespace talvora
