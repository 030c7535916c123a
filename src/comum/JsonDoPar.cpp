/*
 * Guards JSON parsing with a linear scan that tracks bracket depth outside strings. lerJson parses
 * a body only after it passes that scan, and gives nothing both for a body nested too deep and for
 * one that is malformed.
 */
#include "comum/JsonDoPar.h"

namespace talvora {

bool aninhamentoJsonAceitavel(QByteArrayView texto, int maximo) {
    int nivel = 0;
    bool emTexto = false;
    bool escapado = false;
    for (const char c : texto) {
        if (emTexto) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string.
            if (escapado)
                escapado = false;
            else if (c == '\\')
                escapado = true;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '[' || c == '{') {
            if (++nivel > maximo)
                return false;
        } else if (c == ']' || c == '}') {
            // Closing brackets are not matched against opening ones, so malformed bracketing is
            // left to the parser below.
            --nivel;
        }
    }
    return true;
}

std::optional<nlohmann::ordered_json> lerJson(const QByteArray& corpo) {
    if (!aninhamentoJsonAceitavel(corpo))
        return std::nullopt;
    // With exceptions off (the last argument false), invalid JSON yields a discarded value instead
    // of throwing.
    nlohmann::ordered_json valor = nlohmann::ordered_json::parse(corpo.cbegin(), corpo.cend(), nullptr, false);
    if (valor.is_discarded())
        return std::nullopt;
    return valor;
}

} // namespace talvora
