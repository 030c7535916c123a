#pragma once

#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "erp/TGerais.h"
#include "queue/ArmazemFila.h"
#include "schedulers/AgendadorM7Mov.h"
#include "schedulers/EnfileiradorWhatsapp.h"
#include "schedulers/MensagemM7Mov.h"

namespace talvora {

// The two sales-event schedulers and what they share. The service owns the timers M7Mov1 and M7Mov2: it
// switches a timer off, calls its handler, and switches it on again when the handler says so.
class AgendadoresM7Mov {
public:
    AgendadoresM7Mov(Conexao& conexao, ArmazemFila& armazem, TGerais& gerais, RegistroAtividade& registro,
                     Avisos& avisos);

    // One pass of scheduler 1 or 2; true when its timer is to be switched on again.
    bool M7Mov1Timer() { return m7Mov1_.passar(); }
    bool M7Mov2Timer() { return m7Mov2_.passar(); }

    // Start-up: whether to switch the timers on. Scheduler 1 runs when some configuration row has Modo 1;
    // scheduler 2 when its row in QN_Whatsapp_Auto_Agendar exists and is not Inativo (NULL is not).
    // Database errors reach the caller.
    static bool m7Mov1Configurado(Conexao& conexao);
    static bool m7Mov2Configurado(Conexao& conexao);

    MensagemM7Mov& mensagem() { return mensagem_; }
    EnfileiradorWhatsapp& enfileirador() { return enfileirador_; }

private:
    MensagemM7Mov mensagem_;
    EnfileiradorWhatsapp enfileirador_;
    AgendadorM7Mov m7Mov1_;
    AgendadorM7Mov m7Mov2_;
};

} // namespace talvora
