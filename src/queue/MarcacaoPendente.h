#pragma once

#include "comum/PedidoParada.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"
#include "db/EsperaReabertura.h"
#include "queue/TentativasEnvio.h"

#include <QString>
#include <functional>

namespace talvora {

// A row the gateway accepted whose sent mark could not be written (a full disk, a lost connection). Sending
// it again would deliver it twice, so the mark is retried with back-off (1 s doubling to 60 s) and the
// dispatcher sends nothing else until it lands. The failure is told once, and again when it is mended.
class MarcacaoPendente {
public:
    MarcacaoPendente(TentativasEnvio& tentativas, RegistroAtividade& registro, const Relogio& relogio)
        : tentativas_(tentativas), registro_(registro), relogio_(relogio) {}

    bool ativa() const { return !ordem_.isEmpty(); }
    const QString& ordem() const { return ordem_; }

    // Writes the sent mark of a delivered row, with `junto` (the session's pace) in its transaction, and checks
    // that it landed; when it did not, the row becomes pending and `junto` goes with each new try until a
    // commit takes it. Returns whether the mark landed.
    bool marcar(const QString& ordem, const QString& idMsg, std::function<void()> junto = {});
    // Tries the pending mark again once its wait has passed. Returns whether nothing is pending any more.
    bool resolver();
    // The process is stopping: the pending mark is tried about once a second until the stop's grace has
    // passed; one that still does not land is kept in `arquivo` (the gateway's id would be lost with the
    // process), and failing that its id is told in an activity line.
    void guardarAoEncerrar(const PedidoParada& parada, const QString& arquivo);
    // At start, before rows left in the middle of a send are failed: writes the marks kept in `arquivo` and
    // removes it. Raises Erro when a mark cannot be written (the file stays for the next start).
    static void aplicarGuardadas(TentativasEnvio& tentativas, RegistroAtividade& registro, const QString& arquivo);

private:
    bool gravar(QString& motivo);

    TentativasEnvio& tentativas_;
    RegistroAtividade& registro_;
    const Relogio& relogio_;
    EsperaReabertura espera_;
    QString ordem_;
    QString idMsg_;
    std::function<void()> junto_;
    int falhas_ = 0;
};

} // namespace talvora
