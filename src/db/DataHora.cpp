#include "db/DataHora.h"

namespace talvora {

QString textoDataHora(const QDateTime& valor) {
    return valor.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime lerDataHora(const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime();
    QString texto = valor.toString().trimmed();
    if (texto.isEmpty())
        return {};
    texto.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const auto formato : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime lida = QDateTime::fromString(texto, QLatin1String(formato));
        if (lida.isValid())
            return lida;
    }
    return {};
}

} // namespace talvora
