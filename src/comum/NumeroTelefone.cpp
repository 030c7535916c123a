#include "comum/NumeroTelefone.h"

namespace talvora {
namespace {

constexpr int kDigitosLocais = 8;

// Country, area and local number without the ninth digit: one key for every typing of the number.
QString chaveWhatsapp(const QString& numero, const QString& dddPadrao) {
    const QString completo = numeroCompletoBr(numero, dddPadrao, QStringLiteral("55"));
    if (completo.size() == 13 && completo.at(4) == u'9')
        return completo.left(4) + completo.mid(5);
    return completo;
}

} // namespace

QString soDigitos(const QString& texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    return digitos;
}

QString numeroCompletoBr(const QString& numero, const QString& dddPadrao, const QString& codigoPais) {
    const QString d = soDigitos(numero);
    // The two tests differ at exactly 35 (greater than for a bare local number, less than for a number with
    // its area code), as the gateway client always did.
    const auto codigoArea = [](const QString& texto) { return texto.toInt(); }; // not a number: 0
    QString area = dddPadrao;
    QString local;
    switch (d.size()) {
    case 8:
        local = d;
        break;
    case 9:
        local = codigoArea(dddPadrao) > 35 ? d.mid(1) : d;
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
    return local.isEmpty() ? d : codigoPais + area + local;
}

bool mesmoNumeroWhatsapp(const QString& a, const QString& b, const QString& dddPadrao) {
    if (soDigitos(a).size() < kDigitosLocais || soDigitos(b).size() < kDigitosLocais)
        return false;
    return chaveWhatsapp(a, dddPadrao) == chaveWhatsapp(b, dddPadrao);
}

QString finalNumero(const QString& numero) {
    const QString d = soDigitos(numero);
    return d.size() < kDigitosLocais ? QString() : d.right(kDigitosLocais);
}

} // namespace talvora
