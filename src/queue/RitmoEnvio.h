#pragma once

#include "db/Conexao.h"
#include "queue/ArmazemFila.h"

#include <QString>

namespace talvora {

// Pacing of the sending sessions (QN_Whatsapp_IDS): each session sends at most one message per pause of
// 15 seconds plus a random part below its Segundos_Randomico. Times are the database server's clock.
class RitmoEnvio {
public:
    RitmoEnvio(Conexao& conexao, ArmazemFila& armazem);

    // Whether the session may send now: it has a row whose Proximo_Envio is empty or past.
    // A database error gives false and is logged.
    bool Aprovar_Hora_Envio(const QString& ID);
    // Moves the session's Proximo_Envio to now + 15 + random(0 .. S - 1) seconds; S is Segundos_Randomico,
    // 15 when NULL and 1 when zero or negative. pTamMsg does not change the pause. A database error leaves
    // the time as it was and is logged.
    void Calcular_Proxima(const QString& pID, int pTamMsg);
    // The rows of QN_Whatsapp_Fila whose session may send now, as a condition to append to the queue's Where
    // clause: Aprovar_Hora_Envio for each row's session. A session without a row counts as free, because the
    // dispatcher gives it one (GarantirSessao) before it asks; a NULL session is the session "".
    QString condicaoSessaoLivre() const;
    // Gives a session that has no row one, so its queue rows are paced like any other instead of waiting
    // for ever in front of the rows behind them. Errors reach the caller.
    void GarantirSessao(const QString& ID);

private:
    Conexao& conexao_;
    ArmazemFila& armazem_;
};

} // namespace talvora
