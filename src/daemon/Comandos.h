#pragma once

#include <QStringList>

namespace talvora::Comandos {

// The command line of the headless service:
//   voduda_talvorad [--settings FILE] [--stop-when-running]     runs the service (restart path)
//   voduda_talvorad [--settings FILE] install                   creates or completes the embedded installation
//   voduda_talvorad [--settings FILE] parameters OPTIONS        writes the service parameters row
//   voduda_talvorad [--settings FILE] encipher TEXT             prints TEXT enciphered for the parameters
//   voduda_talvorad [--settings FILE] status [--json]           prints the state of the queue
//   voduda_talvorad [--settings FILE] report list|export|import|render ...   manages and tries the reports
//   voduda_talvorad [--settings FILE] webhook set --url URL | show [--instance NAME]   the server's webhook
//   voduda_talvorad [--settings FILE] service install|remove|start|stop|run   the Windows service
// Returns the process exit code.
int executar(const QStringList& argumentos);

} // namespace talvora::Comandos
