#pragma once

#include "comum/Avisos.h"
#include "comum/Erro.h"
#include "delivery/EntregaMensagens.h"
#include "http/OpcoesHttp.h"

namespace talvora {

// A ticket-system delivery that failed, with the reason and whether it may be tried again.
class ErroEnvio : public Erro {
public:
    explicit ErroEnvio(FalhaEnvio falha) : Erro(falha.motivo), falha_(std::move(falha)) {}
    const FalhaEnvio& falha() const { return falha_; }

private:
    FalhaEnvio falha_;
};

// Delivery through the ticket system, which takes texts and files only: an image goes out as a file, a
// location as the text "latitude, longitude", a contact as "name: number". The HTTP status is the code.
class EntregaTicket : public EntregaMensagens {
public:
    // `Endpoint` and `Token` are the service's loaded parameters, read at every send (they stay owned by the
    // service and must outlive this object).
    EntregaTicket(const QString& Endpoint, const QString& Token, Avisos& avisos, OpcoesHttp opcoesHttp = {})
        : Endpoint_(Endpoint), Token_(Token), avisos_(avisos), opcoesHttp_(std::move(opcoesHttp)) {}

    // Text without a file, otherwise the file with pMsg as its caption. Returns the 2xx status of the answer.
    // Any other outcome throws ErroEnvio: the status with the server's message, the failed request (a text
    // message has then shown its box) or the file that could not be opened.
    int Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone, const QString& pMsg,
                           const QString& Arquivo) const;

    ResultadoEntrega texto(const QString& fone, const QString& texto) override;
    ResultadoEntrega arquivo(const QString& fone, const QString& legenda, const QString& caminho) override;
    ResultadoEntrega imagem(const QString& fone, const QString& legenda, const QByteArray& bytes,
                            const QString& nomeArquivo) override;
    ResultadoEntrega localizacao(const QString& fone, const QString& nome, double latitude, double longitude) override;
    ResultadoEntrega contato(const QString& fone, const QString& nome, const QString& numero) override;

private:
    const QString& Endpoint_;
    const QString& Token_;
    Avisos& avisos_;
    OpcoesHttp opcoesHttp_;
};

} // namespace talvora
