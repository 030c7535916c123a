#pragma once

#include <QDateTime>
#include <QString>

namespace talvora {

// The pt-BR text forms that SQL Server writes with FORMAT(..., 'C', 'pt-BR') and the day-first CONVERT
// styles, for the embedded database, which has no such formatting.

// "R$ 1.234,56": thousands grouped with ".", two decimals after ",", rounded half away from zero;
// negative values "-R$ 1,50".
QString moedaPtBr(double valor);

// "dd/MM/yyyy HH:mm:ss", 24-hour clock; an invalid date gives an empty text.
QString dataHoraPtBr(const QDateTime& valor);

// A date written day first ("14/12/2026 09:05:00.250", "14/12/2026 09:05", "14/12/2026"), as SQL Server
// reads text after "Set DateFormat dmy"; an invalid date when the text is in no such form.
QDateTime lerDataHoraDiaPrimeiro(const QString& texto);

} // namespace talvora
