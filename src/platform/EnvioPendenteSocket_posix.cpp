#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/EnvioPendenteSocket.h"

#include <sys/ioctl.h>

namespace talvora {

qint64 bytesNaoConfirmados(qintptr socket) {
    int n = 0;
    // On a TCP socket this counts what is not yet sent plus what is sent but not acknowledged.
    if (::ioctl(int(socket), TIOCOUTQ, &n) != 0)
        return -1;
    return n;
}

} // namespace talvora

#endif
