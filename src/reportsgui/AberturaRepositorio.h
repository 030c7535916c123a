#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "reportsgui/ExploradorRelatorios.h"

#include <functional>

namespace talvora {

// What the console's Ctrl+R does: QN_Principal becomes the connection's current database for the rest of the
// run, the repository is created or brought up to date, the designer's tables are opened, and the explorer
// opens. A failure of those steps is written by `gravarLog` ("Erro na procedure 'FormKeyDown'" and the
// message; the console passes GravarLog with empty session and message) and "Erro: " + message goes to the
// activity log; the explorer then does not open. An explorer that cannot open adds its message to the
// activity log and calls `mostrarPrincipal`. Returns the open explorer (a window owned by `pai`, deleted when
// closed), or nullptr. While an explorer is open, Ctrl+R brings that one to the front instead of opening another.
ExploradorRelatorios* abrirRepositorioRelatorios(QWidget* pai, Conexao& conexao, Perguntas& perguntas,
                                                 RegistroAtividade& registro,
                                                 const std::function<void(const QString& erro)>& gravarLog,
                                                 const std::function<void()>& mostrarPrincipal);

} // namespace talvora
