#pragma once

#include "comum/Erro.h"

#include <QString>

namespace talvora {

// Keys read from the queue are written into the statements as numbers; a key that is no number is refused
// like a failed statement instead of being run.
inline QString chaveNumerica(const QString& texto) {
    bool ok = false;
    const qint64 chave = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Erro(QStringLiteral("Ordem inválida: '%1'").arg(texto));
    return QString::number(chave);
}

} // namespace talvora
