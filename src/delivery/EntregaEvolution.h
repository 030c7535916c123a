#pragma once

#include "delivery/EntregaMensagens.h"

#include <functional>

namespace talvora {

class TApiFonivo;

// Delivery through the Evolution API client: every kind of message as the message of that kind, the message id
// as the code.
class EntregaEvolution : public EntregaMensagens {
public:
    explicit EntregaEvolution(const TApiFonivo& ApiFonivo1) : ApiFonivo1_(ApiFonivo1) {}

    // Text without a file; otherwise the file with the caption pMsg and an empty message text. Returns the id
    // of the sent message, or empty with `falha` saying why; raises nothing. The number of a file goes out in
    // the form the client gives text messages.
    QString Enviar_MensagemEvoApi(const QString& pFone, const QString& pMsg, const QString& Arquivo,
                                  FalhaEnvio& falha) const;

    ResultadoEntrega texto(const QString& fone, const QString& texto) override;
    ResultadoEntrega arquivo(const QString& fone, const QString& legenda, const QString& caminho) override;
    ResultadoEntrega imagem(const QString& fone, const QString& legenda, const QByteArray& bytes,
                            const QString& nomeArquivo) override;
    ResultadoEntrega localizacao(const QString& fone, const QString& nome, double latitude, double longitude) override;
    ResultadoEntrega contato(const QString& fone, const QString& nome, const QString& numero) override;

private:
    // Runs one send of the client; an error or an answer without id becomes the reason.
    ResultadoEntrega enviar(const std::function<QString()>& envio) const;

    const TApiFonivo& ApiFonivo1_;
};

} // namespace talvora
