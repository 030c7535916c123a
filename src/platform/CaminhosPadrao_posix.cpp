/*
 * Builds the XDG locations. The settings and their files go under the config home and the database
 * under the data home, each in a voduda-talvora folder.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/CaminhosPadrao.h"

#include <QDir>

namespace talvora::CaminhosPadrao {
namespace {

QString xdg(const char* variavel, const char* padraoSobHome) {
    const QString v = qEnvironmentVariable(variavel);
    // An unset or empty variable falls back under the home folder: with home /home/u, the settings
    // folder is /home/u/.config/voduda-talvora.
    return (v.isEmpty() ? QDir::homePath() + QLatin1String(padraoSobHome) : v) + QStringLiteral("/voduda-talvora");
}

} // namespace

QString pastaConfiguracao() {
    return xdg("XDG_CONFIG_HOME", "/.config");
}
QString arquivoConfiguracao() {
    return pastaConfiguracao() + QStringLiteral("/talvora.ini");
}
QString arquivoConfiguracaoSistema() {
    // The environment variable, when set, replaces the /etc path.
    return qEnvironmentVariable("VODUDA_TALVORA_SETTINGS_SISTEMA", QStringLiteral("/etc/voduda-talvora/talvora.ini"));
}
QString arquivoUltimaConexao() {
    return pastaConfiguracao() + QStringLiteral("/Conexao.ini");
}
QString arquivoRedes() {
    return pastaConfiguracao() + QStringLiteral("/ArqID7.txt");
}
QString pastaDados() {
    return xdg("XDG_DATA_HOME", "/.local/share");
}

} // namespace talvora::CaminhosPadrao

#endif
