#include "erp/FormatoPreco.h"

#include <QLocale>
#include <cmath>

namespace talvora {

QString formatarPrecoPtBr(double valor) {
    // Prices are decimal values: round their shortest decimal form, not the nearest binary fraction, to four
    // decimals, half away from zero like the server's decimal formatting (12.34565 -> 12,3457).
    const QString exato = QString::number(std::abs(valor), 'f', QLocale::FloatingPointShortest);
    const qsizetype ponto = exato.indexOf(QLatin1Char('.'));
    const QString fracao = (ponto < 0 ? QString() : exato.mid(ponto + 1)) + QStringLiteral("00000");
    const qint64 decimosMilesimos = exato.left(ponto < 0 ? exato.size() : ponto).toLongLong() * 10000 +
                                    fracao.left(4).toInt() + (fracao.at(4) >= QLatin1Char('5') ? 1 : 0);
    QString decimais = QStringLiteral("%1").arg(decimosMilesimos % 10000, 4, 10, QLatin1Char('0'));
    while (decimais.size() > 2 && decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    const qint64 inteiro = decimosMilesimos / 10000;
    QString inteiros = inteiro == 0 ? QString() : QString::number(inteiro);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
        inteiros.insert(i, QLatin1Char('.'));
    const bool negativo = valor < 0 && decimosMilesimos != 0;
    return (negativo ? QStringLiteral("-") : QString()) + inteiros + QLatin1Char(',') + decimais;
}

} // namespace talvora
