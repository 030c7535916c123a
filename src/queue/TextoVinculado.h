#pragma once

#include <QString>

namespace talvora {

// Text bound to a statement as it reads: an empty text is stored and compared as '', never as NULL
// (QtSql binds a null QString as NULL, and "ID_Sessao = NULL" matches no row).
inline QString textoVinculado(const QString& texto) {
    return texto.isNull() ? QStringLiteral("") : texto;
}

} // namespace talvora
