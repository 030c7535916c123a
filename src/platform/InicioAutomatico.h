#pragma once

#include <QString>

namespace talvora {

// Starting the desktop program with the system, under the name "VodudaTalvora": the local machine's Run key on
// Windows, an XDG autostart entry of the user elsewhere.
namespace InicioAutomatico {
// Registers `programa` (the running program's full path) to start reading the settings file `configuracao`
// (empty: the default one). Throws Erro with the system's reason on failure.
void registrar(const QString& programa, const QString& configuracao = {});
// Removes the registration, whether or not it existed. Throws Erro with the system's reason on failure.
void remover();
// Where the registration lives (the autostart file, or the registry value), for messages and tests.
QString local();
// The caption of the operator's group of buttons for it, in the words of this system.
QString titulo();
} // namespace InicioAutomatico

} // namespace talvora
