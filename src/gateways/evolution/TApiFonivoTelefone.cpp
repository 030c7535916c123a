/*
 * Phone helpers that extract digits and complete numbers with the instance's default area and
 * country codes, leaving group ids untouched.
 */
#include "gateways/evolution/TApiFonivo.h"

#include "comum/NumeroTelefone.h"

namespace talvora {

QString TApiFonivo::SoNumeros(const QString& ATexto) {
    return soDigitos(ATexto);
}

QString TApiFonivo::FormatPhoneNumber(const QString& Numero) const {
    if (Numero.contains(QStringLiteral("@g.us")))
        return Numero;
    return numeroCompletoBr(Numero, FDDDPadrao, FCodigoPais);
}

} // namespace talvora
