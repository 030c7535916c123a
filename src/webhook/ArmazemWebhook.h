#pragma once

#include "db/Conexao.h"
#include "db/LarguraColuna.h"
#include "webhook/EventoWebhook.h"

#include <QStringList>

namespace talvora {

// What the webhook listener writes: received messages as the receiving gateway writes them, delivery
// statuses on the sent rows, each instance's connection and the day's figures. The caller runs each operation
// inside a transaction of its own (GravadorWebhook); database errors reach the caller (the event is then
// answered so that the server posts it again).
class ArmazemWebhook {
public:
    explicit ArmazemWebhook(Conexao& conexao);

    // True when the message was stored already (a repeated event).
    bool recebida(const QString& sessao, const QString& idMsg);
    // The queue row (and, for a file, its staging row) and the day's count; false when the message was
    // stored already, by this event before or by another service at the same moment.
    bool gravarRecebida(const QString& sessao, const EventoWebhook& evento);

    struct Status {
        QStringList ordens; // the sent rows with that id; none: an unknown id (counted)
        bool alterada = false;
        bool entregueOuLida = false; // before this event
    };
    // Records delivery or reading; a status never goes back. An error changes nothing on the row.
    Status gravarStatus(const QString& sessao, const EventoWebhook& evento);

    // Records the instance's state; true when it changed.
    bool gravarConexao(const QString& instancia, const QString& sessao, const QString& estado);

    enum class Contador { Recusadas, EventosDesconhecidos };
    void contar(Contador contador);

private:
    void inserirLinha(const QString& sessao, const EventoWebhook& evento);
    void somar(const QString& coluna);
    bool existe(const QString& sessao, const QString& idMsg);

    Conexao& conexao_;
    LarguraColuna largNome_;
    LarguraColuna largTipo_;
    LarguraColuna largArquivo_;
};

} // namespace talvora
