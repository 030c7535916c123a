/*
 * Implements the pre-send checks on a queue row: the phone is split at its first "@" and tested
 * character by character, and the file path is tested with QFileInfo.
 */
#include "queue/ConferenciaLinha.h"

#include <QFileInfo>

namespace talvora {

bool numeroValido(const QString& fone) {
    const qsizetype arroba = fone.indexOf(QLatin1Char('@'));
    const QString numero = arroba < 0 ? fone : fone.left(arroba);
    if (arroba >= 0) {
        const QString sufixo = fone.mid(arroba + 1);
        // The suffix must be non-empty with no second "@" or blank, so "551199@" and "55@a@b"
        // fail.
        if (sufixo.isEmpty() || sufixo.contains(QLatin1Char('@')) || sufixo.contains(QLatin1Char(' ')))
            return false;
    }
    bool temDigito = false;
    for (const QChar c : numero) {
        if (c >= u'0' && c <= u'9')
            temDigito = true;
        else if (!QStringView(u" +-().").contains(c))
            return false;
    }
    // Separators alone, such as "+ ()", are refused.
    return temDigito;
}

QString problemaArquivo(const QString& caminho) {
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.isFile() || !info.isReadable())
        return QStringLiteral("Arquivo não encontrado: %1").arg(caminho);
    if (info.size() == 0)
        return QStringLiteral("Arquivo vazio: %1").arg(caminho);
    return {};
}

} // namespace talvora
