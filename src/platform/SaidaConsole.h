#pragma once

namespace talvora {

// The programs write their messages in UTF-8. A Windows console shows bytes in its output code page (an OEM one
// unless set), so accented text came out garbled there; elsewhere terminals take UTF-8 as it is.
namespace SaidaConsole {
// Sets the console's output code page to UTF-8 for the process's life when it writes to a console, and gives the
// console its own page back at exit.
void usarUtf8();
} // namespace SaidaConsole

} // namespace talvora
