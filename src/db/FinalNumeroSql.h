#pragma once

#include "db/Conexao.h"

#include <QString>

namespace talvora {

// The text column `coluna` without the punctuation people type in phones (and a chat address's "@c.us"):
// the digits of the number, in both dialects.
inline QString digitosFone(const QString& coluna) {
    return QStringLiteral("Replace(Replace(Replace(Replace(Replace(Replace(Replace(%1, '@c.us', ''), ' ', ''), '-', "
                          "''), '(', ''), ')', ''), '.', ''), '+', '')")
        .arg(coluna);
}

// The last eight digits of the number in `coluna`. On the embedded database an index on this very expression
// (built-in functions only) answers the search; the statement must write it the same way.
inline QString finalFone(const Conexao& conexao, const QString& coluna) {
    return conexao.sql(QStringLiteral("Right(%1, 8)"), QStringLiteral("substr(%1, -8)")).arg(digitosFone(coluna));
}

// A condition that keeps rows whose phone in `coluna` ends with the digits bound as :FinalNumero (finalNumero):
// the few rows whose number may be the sender's; mesmoNumeroWhatsapp decides.
inline QString condicaoFinalNumero(const Conexao& conexao, const QString& coluna) {
    return QLatin1Char(' ') + finalFone(conexao, coluna) + QStringLiteral(" = :FinalNumero ");
}

} // namespace talvora
