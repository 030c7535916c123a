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
    const QString original = valor.toString().trimmed();
    if (original.isEmpty())
        return {};
    QString texto = original;
    texto.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const auto formato : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime lida = QDateTime::fromString(texto, QLatin1String(formato));
        if (lida.isValid())
            return lida;
    }
    // ISO 8601 with a time-zone suffix ("Z", "-03:00"): the same instant in local time, like every other date.
    QString iso = original;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime comFuso = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return comFuso.isValid() ? comFuso.toLocalTime() : QDateTime();
}

} // namespace talvora
