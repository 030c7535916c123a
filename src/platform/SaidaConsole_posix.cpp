#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/SaidaConsole.h"

namespace talvora::SaidaConsole {

void usarUtf8() {}

} // namespace talvora::SaidaConsole

#endif
