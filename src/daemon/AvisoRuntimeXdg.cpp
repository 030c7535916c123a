/*
 * Puts a filter in front of Qt's message handler that drops one warning and forwards every other
 * message unchanged.
 */
#include "daemon/AvisoRuntimeXdg.h"

#include <QString>
#include <QtGlobal>

namespace talvora {
namespace {

QtMessageHandler anterior = nullptr;

void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo == QtWarningMsg && texto.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    anterior(tipo, contexto, texto);
}

} // namespace

void calarAvisoRuntimeXdg() {
    // The handler returned here is kept for filtrar to forward to.
    anterior = qInstallMessageHandler(&filtrar);
}

} // namespace talvora
