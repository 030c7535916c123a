#include "daemon/Comandos.h"

#include "http/ClienteHttp.h"

#include <QGuiApplication>
#include <cstdio>

using namespace talvora;

int main(int argc, char** argv) {
    // libcurl's global state must exist before the reachability thread starts.
    ClienteHttp::iniciarGlobal();
    // Reports are drawn with Qt's painter, whose fonts need a GUI application; the service has no screen, so
    // the offscreen platform serves it unless another is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("voduda_talvorad"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVORA_VERSION));
    return Comandos::executar(app.arguments());
}
