#pragma once

#include <QString>

namespace talvora {

// One button of a buttons message. `Tipo` picks which of the other fields travels with the label.
struct TButtonTipo {
    QString Tipo; // "reply", "copy", "url" or "call", any case; sent unchanged
    QString Texto;
    QString Id;          // "reply"
    QString Codigo;      // "copy"
    QString Url;         // "url"
    QString PhoneNumber; // "call"
};

} // namespace talvora
