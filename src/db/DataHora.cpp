#include "db/DataHora.h"

#include <algorithm>
#include <optional>

namespace talvora {
namespace {

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.zzz" (a 'T' for the blank too), read without Qt's general date
// parser: that one costs tens of microseconds a call, and the due-rows view reads two dates of every row it shows on
// every tick. Anything else, or a date that does not exist, is left to the general reading.
std::optional<QDateTime> formaArmazenada(QStringView t, Qt::TimeSpec fuso) {
    if (t.size() != 19 && t.size() != 23)
        return std::nullopt;
    const auto numero = [&](qsizetype inicio, qsizetype digitos) -> int {
        int n = 0;
        for (qsizetype i = inicio; i < inicio + digitos; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (t[4] != u'-' || t[7] != u'-' || (t[10] != u' ' && t[10] != u'T') || t[13] != u':' || t[16] != u':' ||
        (t.size() == 23 && t[19] != u'.'))
        return std::nullopt;
    const int ano = numero(0, 4), mes = numero(5, 2), d = numero(8, 2), h = numero(11, 2), m = numero(14, 2),
              s = numero(17, 2), ms = t.size() == 23 ? numero(20, 3) : 0;
    if (std::min({ano, mes, d, h, m, s, ms}) < 0)
        return std::nullopt;
    const QDate dia(ano, mes, d);
    const QTime hora(h, m, s, ms);
    if (!dia.isValid() || !hora.isValid())
        return std::nullopt;
    const QDateTime lida(dia, hora, fuso);
    return lida.isValid() ? std::optional(lida) : std::nullopt;
}

QDateTime ler(const QVariant& valor, Qt::TimeSpec fuso) {
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime();
    const QString original = valor.toString().trimmed();
    if (original.isEmpty())
        return {};
    if (const auto lida = formaArmazenada(original, fuso))
        return *lida;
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

} // namespace

QString textoDataHora(const QDateTime& valor) {
    return valor.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime lerDataHora(const QVariant& valor) {
    return ler(valor, Qt::LocalTime);
}

QDateTime lerDataHoraComoEscrita(const QVariant& valor) {
    return ler(valor, Qt::UTC);
}

} // namespace talvora
