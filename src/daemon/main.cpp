#include "daemon/AvisoRuntimeXdg.h"
#include "daemon/Comandos.h"

#include "http/ClienteHttp.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

using namespace talvora;

namespace {

// Only the service and the report commands draw reports; the others keep a core application, whose standard
// error carries nothing but their own messages.
bool desenhaRelatorios(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--settings")
            ++i;
        else if (!arg.startsWith('-'))
            return arg == "report";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // libcurl's global state must exist before the reachability thread starts.
    ClienteHttp::iniciarGlobal();
    calarAvisoRuntimeXdg();
    std::unique_ptr<QCoreApplication> app;
    if (desenhaRelatorios(argc, argv)) {
        // Report fonts need a GUI application; the service has no screen, so the offscreen platform serves it
        // unless another is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("voduda_talvorad"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVORA_VERSION));
    return Comandos::executar(QCoreApplication::arguments());
}
