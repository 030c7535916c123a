#pragma once

#include "db/Conexao.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace talvora {

// The day's delivery figures (since midnight by the database server's clock) and each Evolution instance's
// connection as the webhook listener last heard it.
struct ResumoWebhook {
    qint64 enviadas = 0;
    qint64 entregues = 0;
    qint64 lidas = 0;
    qint64 recebidas = 0;        // messages stored through the webhook
    qint64 recusadas = 0;        // requests the listener refused
    qint64 idsDesconhecidos = 0; // statuses for messages the queue does not hold
    struct Instancia {
        QString nome, sessao, estado;
        QDateTime desde;
    };
    QList<Instancia> instancias;

    // None when the schema upkeep has not yet made the listener's tables (no service of this version started).
    static std::optional<ResumoWebhook> ler(Conexao& conexao);
};

} // namespace talvora
