#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/EnvioPendenteSocket.h"

namespace talvora {

// Windows keeps no such count a caller can read cheaply; the caller takes the request as received.
qint64 bytesNaoConfirmados(qintptr) {
    return -1;
}

} // namespace talvora

#endif
