#pragma once

#include <QString>

namespace talvora {

// A price as SQL Server's number formatting writes it with the pattern "#,###,###.00##" in a pt-BR session:
// "." groups thousands, "," before two to four decimals, and no digit before the comma below 1 (",50").
QString formatarPrecoPtBr(double valor);

} // namespace talvora
