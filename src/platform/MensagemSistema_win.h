#pragma once

#include <QString>

namespace talvora {

// The system's text for a Windows error code (GetLastError, a registry or service call's result).
QString mensagemSistema(unsigned long codigo);

} // namespace talvora
