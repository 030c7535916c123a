#pragma once

#include "gateways/evolution/LeituraJson.h"

#include <QVariant>

namespace talvora {

// A JSON value for a dynamically typed one: invalid, null and pointer values give null; signed integers
// an integer; floating-point a number; date and time ISO 8601 text read as UTC; Booleans true or false;
// anything else (text, unsigned integers) its text.
Json VariantToJSON(const QVariant& Value);

} // namespace talvora
