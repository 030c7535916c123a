#include "gateways/evolution/TApiFonivo.h"

namespace talvora {

QString TApiFonivo::SoNumeros(const QString& ATexto) {
    QString digitos;
    for (const QChar c : ATexto)
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    return digitos;
}

QString TApiFonivo::FormatPhoneNumber(const QString& Numero) const {
    if (Numero.contains(QStringLiteral("@g.us")))
        return Numero;
    const QString d = SoNumeros(Numero);
    // Area codes from 35 down keep the leading 9 of mobile numbers; higher ones go without it. The two tests
    // differ at exactly 35 (greater than for a bare local number, less than for a number with its area code).
    const auto codigoArea = [](const QString& texto) { return texto.toInt(); }; // not a number: 0
    QString area = FDDDPadrao;
    QString local;
    switch (d.size()) {
    case 8:
        local = d;
        break;
    case 9:
        local = codigoArea(FDDDPadrao) > 35 ? d.mid(1) : d;
        break;
    case 10:
        area = d.left(2);
        local = (codigoArea(area) < 35 ? QStringLiteral("9") : QString()) + d.mid(2);
        break;
    case 11:
        area = d.left(2);
        local = d.mid(2);
        break;
    case 12:
        area = d.mid(2, 2);
        local = (codigoArea(area) < 35 ? QStringLiteral("9") : QString()) + d.mid(4);
        break;
    case 13:
        area = d.mid(2, 2);
        local = d.mid(4);
        break;
    default:
        break;
    }
    return local.isEmpty() ? d : FCodigoPais + area + local;
}

} // namespace talvora
