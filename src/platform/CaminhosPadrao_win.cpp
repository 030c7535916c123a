#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/CaminhosPadrao.h"

#include <QCoreApplication>

namespace talvora::CaminhosPadrao {

QString pastaConfiguracao() {
    return QStringLiteral("C:/Quarnel");
}
QString arquivoConfiguracao() {
    return QStringLiteral("C:/Quarnel/talvora.ini");
}
QString arquivoConfiguracaoSistema() {
    return qEnvironmentVariable("VODUDA_TALVORA_SETTINGS_SISTEMA");
}
QString arquivoUltimaConexao() {
    return QStringLiteral("C:/Quarnel/Conexao.ini");
}
QString arquivoRedes() {
    return QStringLiteral("C:/Merco7/ArqID7.txt");
}
QString pastaDados() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Banco");
}

} // namespace talvora::CaminhosPadrao

#endif
