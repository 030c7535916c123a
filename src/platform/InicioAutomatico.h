#pragma once

#include <QString>

namespace talvora {

// Starting the desktop program with the system, under the name "VodudaTalvora": the local machine's Run key on
// Windows, an XDG autostart entry of the user elsewhere.
namespace InicioAutomatico {
// Registers `programa` (the running program's full path). Throws Erro with the system's reason on failure.
void registrar(const QString& programa);
// Removes the registration, whether or not it existed. Throws Erro with the system's reason on failure.
void remover();
// Where the registration lives (the autostart file, or the registry value), for messages and tests.
QString local();
} // namespace InicioAutomatico

} // namespace talvora
