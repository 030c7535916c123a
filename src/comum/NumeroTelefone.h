#pragma once

#include <QString>

namespace talvora {

// The characters "0" to "9" of texto, in order.
QString soDigitos(const QString& texto);

// A Brazilian number as the gateways expect it: country code, area code and local number, digits only. Eight to
// thirteen digits are read as local, area + local or country + area + local; area codes from 35 down keep the
// ninth digit of mobile numbers, higher ones go without it. Any other length: the digits alone.
QString numeroCompletoBr(const QString& numero, const QString& dddPadrao, const QString& codigoPais);

// Whether two numbers typed in different ways ("(82) 99999-0001", "82 9999-0001", "5582999990001") are the same
// WhatsApp number: equal once completed with the default area code, the ninth digit (a 9 right after the area
// code) not counting. A number of fewer than eight digits matches nothing.
bool mesmoNumeroWhatsapp(const QString& a, const QString& b, const QString& dddPadrao);

// The last eight digits of a number: what every typing of one WhatsApp number has in common, for narrowing a
// search before mesmoNumeroWhatsapp decides. Empty when it has fewer than eight digits.
QString finalNumero(const QString& numero);

} // namespace talvora
