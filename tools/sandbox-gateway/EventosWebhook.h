#pragma once

#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <string>

namespace talvora::sandbox {

// Bodies of the events an Evolution API server posts to an instance's webhook, in the shape of its generation
// (1: 1.8.x, 2: 2.3.x), as real servers write them.
struct OrigemEventos {
    int geracao = 2;
    std::string instancia;
    std::string destino;  // the webhook's URL, repeated in every body
    std::string servidor; // the server's own address ("server_url")
};

// What a customer sends: `messages.upsert` of a text from `numero` (digits) with its push name.
nlohmann::ordered_json mensagemRecebida(const OrigemEventos& origem, const std::string& numero, const std::string& nome,
                                        const std::string& texto, const std::string& id, qint64 msDesdeEpoca);

// The phone's receipt of one of our messages: `messages.update` with DELIVERY_ACK, READ, …
nlohmann::ordered_json atualizacaoStatus(const OrigemEventos& origem, const std::string& remoteJid,
                                         const std::string& id, const std::string& status, qint64 msDesdeEpoca);

} // namespace talvora::sandbox
