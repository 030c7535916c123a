/*
 * Doubles each single quote and wraps the value in quotes: it's gives 'it''s'.
 */
#include "interpreter/LiteralSql.h"

namespace talvora {

QString literalSql(const QString& valor) {
    QString dobrado = valor;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

} // namespace talvora
