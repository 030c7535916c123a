#pragma once

#include <QtGlobal>

namespace talvora {

// Bytes written to a connected TCP socket that the peer has not yet acknowledged: a request handed over whole
// may still be draining from the system's buffers on a slow line. -1 where the system does not tell.
qint64 bytesNaoConfirmados(qintptr socket);

} // namespace talvora
