#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace talvora {

// A 64-bit number as either server generation writes it: a JSON number, a decimal string (generation 1's
// protobuf form) or {"low","high","unsigned"} (generation 2's Long objects). Empty when it is none of them.
std::optional<qint64> inteiroEvolution(const nlohmann::json& valor);

} // namespace talvora
