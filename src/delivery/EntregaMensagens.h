#pragma once

#include "delivery/MotivoFalhaEnvio.h"

#include <QByteArray>
#include <QString>

namespace talvora {

// What came of one delivery: a code that is not empty when the message went out (the message id, or the HTTP
// status of a gateway that gives no id), the gateway's message id when it gave one, and otherwise the reason.
struct ResultadoEntrega {
    QString codigo;
    QString idMsg;
    FalhaEnvio falha;
};

// One gateway's way of delivering each kind of message the queue sends. `fone` is the queue row's number as
// stored; each gateway normalises it as it needs. No operation raises: a failure comes back as the reason.
class EntregaMensagens {
public:
    virtual ~EntregaMensagens() = default;
    virtual ResultadoEntrega texto(const QString& fone, const QString& texto) = 0;
    // The file named by `caminho`, with `legenda` as its caption.
    virtual ResultadoEntrega arquivo(const QString& fone, const QString& legenda, const QString& caminho) = 0;
    // An image held in memory (`nomeArquivo` names it for the receiver).
    virtual ResultadoEntrega imagem(const QString& fone, const QString& legenda, const QByteArray& bytes,
                                    const QString& nomeArquivo) = 0;
    virtual ResultadoEntrega localizacao(const QString& fone, const QString& nome, double latitude,
                                         double longitude) = 0;
    // A contact card: the contact's name and WhatsApp number.
    virtual ResultadoEntrega contato(const QString& fone, const QString& nome, const QString& numero) = 0;
};

} // namespace talvora
