/*
 * Looks up the alias and keeps what follows its first comma: "p,srv,1433" gives "srv,1433".
 */
#include "connection/TGetAliasSQL.h"

namespace talvora {

QString TGetAliasSQL::GetConnectionString(const QString& AliasName, const AliasesSql& grupoConfiguracao) {
    const QString valor = AliasSql::valor(AliasName, grupoConfiguracao);
    const qsizetype virgula = valor.indexOf(QLatin1Char(','));
    return virgula < 0 ? valor : valor.mid(virgula + 1);
}

} // namespace talvora
