#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <optional>

namespace talvora {

// How deep arrays and objects may nest in what a peer answers. Real answers stay below 10 levels; the JSON
// library's dump, copy and comparison recurse once per level, so a hostile answer tens of thousands of levels
// deep would overflow the stack of whichever thread reads it.
inline constexpr int kAninhamentoMaximoJson = 64;

// True when no array or object of the text lies deeper than `maximo` levels; brackets inside strings do not
// count. Linear in the text, with no recursion, so it can run before anything else looks at the text.
bool aninhamentoJsonAceitavel(QByteArrayView texto, int maximo = kAninhamentoMaximoJson);

// A peer's answer parsed as JSON; nothing when it is not JSON (an empty body included) or nests deeper than
// kAninhamentoMaximoJson. Every answer of a gateway or server is parsed here, so no reader meets such a value.
std::optional<nlohmann::ordered_json> lerJson(const QByteArray& corpo);

} // namespace talvora
