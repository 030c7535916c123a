#pragma once

#include <QString>

namespace talvora {

// Modal message boxes. The desktop shows a real modal box (every timer waits while it is open);
// the daemon logs the text and answers with the default; tests record the text and preset the answer.
class Avisos {
public:
    enum class Icone { Informacao, Aviso, Erro, Pergunta };
    virtual ~Avisos() = default;
    virtual void mostrar(const QString& texto, Icone icone = Icone::Informacao, const QString& titulo = {}) = 0;
    // The button Enter presses; a question whose Yes destroys data defaults to No.
    enum class Padrao { Sim, Nao };
    // Yes/No question; true for Yes.
    virtual bool perguntar(const QString& texto, const QString& titulo, Padrao padrao = Padrao::Sim) = 0;
};

} // namespace talvora
