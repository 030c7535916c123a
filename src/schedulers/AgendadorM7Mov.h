#pragma once

#include "comum/Avisos.h"
#include "db/Conexao.h"
#include "erp/TGerais.h"
#include "schedulers/EnfileiradorWhatsapp.h"
#include "schedulers/MensagemM7Mov.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace talvora {

// One sales-event scheduler: each pass queues one message per "whatsapp" contact of each sale whose
// financial posting is later than the scheduler's watermark. Scheduler 1 ("M7Mov1") puts the configured
// report on its rows; scheduler 2 ("M7Mov2") puts "0".
class AgendadorM7Mov {
public:
    AgendadorM7Mov(int numero, Conexao& conexao, TGerais& gerais, Avisos& avisos, MensagemM7Mov& mensagem,
                   EnfileiradorWhatsapp& enfileirador);

    // One pass. Returns whether the scheduler's timer is to be switched on again: false when its row is
    // missing or its watermark is NULL, or when the pass ended with an error (shown as an error box).
    bool passar();

    const QString& Rotina_Origem() const { return rotina_; }

private:
    struct Agenda {
        QDateTime Data_Hora;
        QString Prioridade;
    };
    // The scheduler's watermark and priority; none when its row is missing or the watermark is NULL.
    std::optional<Agenda> lerAgenda();
    // Queues the sales read after the watermark; returns the latest financial time among them, or an
    // invalid date when there were none.
    QDateTime enfileirarVendas(const Agenda& agenda);

    int numero_;
    QString rotina_;
    Conexao& conexao_;
    TGerais& gerais_;
    Avisos& avisos_;
    MensagemM7Mov& mensagem_;
    EnfileiradorWhatsapp& enfileirador_;
};

} // namespace talvora
