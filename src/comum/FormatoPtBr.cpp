#include "comum/FormatoPtBr.h"

#include <QLocale>
#include <cmath>

namespace talvora {

QString moedaPtBr(double valor) {
    // Like .NET's formatting behind FORMAT, round the value's 15-digit decimal form, not its binary fraction:
    // 1.005 is stored as 1.00499999..., and still gives "R$ 1,01".
    const double centavosDecimais = QString::number(std::abs(valor) * 100, 'g', 15).toDouble();
    const qint64 centavos = qRound64(centavosDecimais);
    const QString inteiros = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(centavos / 100);
    const QString texto = QStringLiteral("R$ %1,%2").arg(inteiros).arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return valor < 0 && centavos != 0 ? QLatin1Char('-') + texto : texto;
}

QString dataHoraPtBr(const QDateTime& valor) {
    return valor.isValid() ? valor.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDateTime lerDataHoraDiaPrimeiro(const QString& texto) {
    const QString limpo = texto.trimmed();
    for (const auto formato : {"d/M/yyyy H:mm:ss.zzz", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm"}) {
        const QDateTime lida = QDateTime::fromString(limpo, QLatin1String(formato));
        if (lida.isValid())
            return lida;
    }
    return QDateTime(QDate::fromString(limpo, QStringLiteral("d/M/yyyy")), QTime(0, 0));
}

} // namespace talvora
