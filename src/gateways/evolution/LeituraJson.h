#pragma once

#include <QString>
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace talvora {

using Json = nlohmann::ordered_json;

// Reading answers whose shape the server does not promise: every wrong shape becomes an Erro with a
// message the caller can pass on, never undefined access.
namespace leitura_json {

// A JSON string gives its content, a number its digits, null the text "null", a Boolean "true"/"false",
// an object or array its compact JSON text.
QString texto(const Json& valor);

// The value itself when it has the kind named; otherwise an Erro (the type error of a wrong answer).
const Json& objeto(const Json& valor);
const Json& lista(const Json& valor);

// A member that must be there; an Erro naming it when it is missing. `obj` must be an object.
const Json& membro(const Json& obj, const char* nome);
// A member that must be there and be a JSON string: its content.
QString textoObrigatorio(const Json& obj, const char* nome);
// The member, or nullptr when it is missing.
const Json* membroOpcional(const Json& obj, const char* nome);

// Text of an optional member: empty when it is missing or null.
QString textoOuVazio(const Json& obj, const char* nome);

// The value of a JSON integer that fits T; nothing for any other value, a fraction, an exponent or an integer
// out of T's range included (converting those would be undefined).
template <std::integral T> std::optional<T> inteiro(const Json& valor) {
    if (valor.is_number_unsigned()) {
        const auto v = valor.get<std::uint64_t>();
        return std::in_range<T>(v) ? std::optional<T>(T(v)) : std::nullopt;
    }
    if (valor.is_number_integer()) {
        const auto v = valor.get<std::int64_t>();
        return std::in_range<T>(v) ? std::optional<T>(T(v)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace leitura_json
} // namespace talvora
