#include "daemon/Comandos.h"

#include "http/ClienteHttp.h"

#include <QCoreApplication>
#include <cstdio>

using namespace talvora;

int main(int argc, char** argv) {
    // libcurl's global state must exist before the reachability thread starts.
    ClienteHttp::iniciarGlobal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("voduda_talvorad"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVORA_VERSION));
    return Comandos::executar(app.arguments());
}
