/*
 * Turns the three ways the server writes a 64-bit count into one qint64.
 */
#include "webhook/NumerosEvolution.h"

#include <charconv>

namespace talvora {

std::optional<qint64> inteiroEvolution(const nlohmann::json& valor) {
    if (valor.is_number_integer())
        return valor.get<qint64>();
    if (valor.is_string()) {
        const std::string& t = valor.get_ref<const std::string&>();
        qint64 n = 0;
        const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
        // The whole string must be consumed: "12a", " 12" and "" all give nullopt.
        if (erro == std::errc() && fim == t.data() + t.size())
            return n;
        return std::nullopt;
    }
    if (valor.is_object() && valor.contains("low") && valor.contains("high") && valor["low"].is_number_integer() &&
        valor["high"].is_number_integer()) {
        // Two 32-bit halves; "low" comes signed when it has its top bit set.
        const auto baixo = quint32(valor["low"].get<qint64>());
        const auto alto = quint32(valor["high"].get<qint64>());
        // Example: low -1, high 0 becomes 0xFFFFFFFF, so the result is 4294967295 and not -1.
        return qint64((quint64(alto) << 32) | baixo);
    }
    return std::nullopt;
}

} // namespace talvora
