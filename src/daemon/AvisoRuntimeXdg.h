#pragma once

namespace talvora {

// Qt warns on standard error whenever XDG_RUNTIME_DIR is unset, which is the rule for a system service and for
// runuser, and then uses a private folder of its own; the line only confused whoever read the journal. This drops
// that one message and hands every other one to Qt's handler.
void calarAvisoRuntimeXdg();

} // namespace talvora
