/*
 * Picks the settings file from a fixed order of sources and builds the one line that reports the
 * choice, adding a reason when it falls back to the user's file.
 */
#include "daemon/ArquivoConfiguracao.h"

#include "platform/CaminhosPadrao.h"

#include <QFileInfo>

namespace talvora {

ArquivoConfiguracao ArquivoConfiguracao::escolher() {
    const QString prefixo = QStringLiteral("Configuração: ");
    const QString variavel = qEnvironmentVariable("VODUDA_TALVORA_SETTINGS");
    // A set variable wins even when the file it names does not exist.
    if (!variavel.isEmpty())
        return {variavel, prefixo + variavel + QStringLiteral(" (VODUDA_TALVORA_SETTINGS)")};
    const QString sistema = CaminhosPadrao::arquivoConfiguracaoSistema();
    const QString usuario = CaminhosPadrao::arquivoConfiguracao();
    const QFileInfo infoSistema(sistema);
    // An empty platform path, a folder or an unreadable file all fall through to the user's file.
    if (!sistema.isEmpty() && infoSistema.isFile() && infoSistema.isReadable())
        return {sistema, prefixo + sistema};
    QString linha = prefixo + usuario;
    // The package's file is readable by the service's user alone: say why it was passed over.
    if (!sistema.isEmpty() && infoSistema.exists())
        linha += QStringLiteral(" (%1 existe, mas este usuário não pode lê-lo; use runuser -u talvora)").arg(sistema);
    else if (!QFileInfo::exists(usuario))
        linha += QStringLiteral(" (não existe: valores padrão)");
    return {usuario, linha};
}

} // namespace talvora
