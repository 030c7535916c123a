#pragma once

#include "comum/RegistroAtividade.h"
#include "webhook/BuscaMidia.h"
#include "webhook/ConfiguracaoWebhook.h"
#include "webhook/GravadorWebhook.h"

#include <QHash>
#include <chrono>
#include <mutex>
#include <string>

namespace talvora {

// Decides what one posted event does and the status it is answered with: 2xx only once it is stored,
// 400 for a body that can never be stored, 503 when it may be stored later (the server posts it again).
// Called from the listener's request threads at once.
class TratadorEventos {
public:
    TratadorEventos(const ConfiguracaoWebhook& config, GravadorWebhook& gravador, BuscaMidia busca,
                    RegistroAtividade& registro);

    struct Resposta {
        int status = 200;
        std::string corpo;
    };
    Resposta tratar(const std::string& corpo);
    // Counts a refused request (4xx) in the day's figures.
    void contarRecusa();

private:
    Resposta mensagem(EventoWebhook& e, const QString& sessao);
    // Fills the content from the server. Throws Erro (503) while fetches fail within the time limit; after it
    // returns with the content still empty, and the row is written without it.
    void buscarConteudo(EventoWebhook& e, const QString& sessao);
    void status(const EventoWebhook& e, const QString& sessao);
    void conexao(const EventoWebhook& e, const QString& sessao);

    const ConfiguracaoWebhook& config_;
    GravadorWebhook& gravador_;
    BuscaMidia busca_;
    RegistroAtividade& registro_;
    std::mutex mutex_;
    // When each file's fetch first failed: after the time limit its row is written without content.
    QHash<QString, std::chrono::steady_clock::time_point> primeiraFalha_;
};

} // namespace talvora
