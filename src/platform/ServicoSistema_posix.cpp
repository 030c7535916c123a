/*
 * Outside Windows, systemd manages the service, so installing, removing, starting and stopping all
 * throw an Erro naming the systemctl commands, and executar just runs the service with standard
 * error as its log.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/ServicoSistema.h"

#include "comum/Erro.h"

namespace talvora::ServicoSistema {
namespace {

[[noreturn]] void usarSystemd() {
    throw Erro(QStringLiteral("Neste sistema o serviço é a unidade do systemd que o pacote instala: "
                              "systemctl enable|disable|start|stop voduda-talvora"));
}

} // namespace

QString nome() {
    return QStringLiteral("voduda-talvora");
}
void instalar(const QString&, const QString&) {
    usarSystemd();
}
void remover() {
    usarSystemd();
}
void iniciar() {
    usarSystemd();
}
void parar(int) {
    usarSystemd();
}
// systemd starts the program itself and stops it with SIGTERM.
int executar(const std::function<int(std::FILE* registro)>& servico, const QString&) {
    return servico(stderr);
}

} // namespace talvora::ServicoSistema

#endif
