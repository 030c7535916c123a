/*
 * Looks an alias up in the settings group, comparing names without case; the first match is
 * returned.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/AliasSql.h"

namespace talvora::AliasSql {

QString valor(const QString& nome, const AliasesSql& grupoConfiguracao) {
    for (const auto& [alias, valor] : grupoConfiguracao)
        if (alias.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

} // namespace talvora::AliasSql

#endif
