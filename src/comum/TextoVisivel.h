#pragma once

#include <QString>

namespace talvora {

// A peer's text made safe for one activity line or one column: control characters (and the Unicode line and
// paragraph separators) are written as escapes ("\n", "\r", "\t", "\0", otherwise "\xHH" or "\uHHHH"), so a
// line break cannot start a forged line and a NUL cannot cut the text short. Everything else is kept.
QString controlesEscapados(const QString& texto);

// Whether the text holds a character that controlesEscapados would rewrite.
bool temControles(const QString& texto);

} // namespace talvora
