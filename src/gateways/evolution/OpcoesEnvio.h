#pragma once

#include <nlohmann/json.hpp>

namespace talvora {

// Pause the server waits before delivering a message, in milliseconds.
inline constexpr int kDelayEnvio = 1200;

// The "options" object of generation-1 message bodies: "delay", and "presence" "composing" unless left out.
inline nlohmann::ordered_json opcoesEnvio(bool comPresenca = true) {
    nlohmann::ordered_json opcoes{{"delay", kDelayEnvio}};
    if (comPresenca)
        opcoes["presence"] = "composing";
    return opcoes;
}

} // namespace talvora
