#pragma once

#include <QString>
#include <QVariant>

namespace talvora {

// A value as a report shows it, in Brazilian Portuguese: "numero[:casas]" (1.234,50), "moeda" (R$ 98.765,40),
// "data[:padrão]" (15/12/2026), "hora[:padrão]" (10:30), "data_hora[:padrão]". Dates and times are read from a
// date value or from text in the database's forms; a value the format cannot read is shown as it is, and an
// empty format shows every value as it is.
QString formatarValor(const QVariant& valor, const QString& formato);

// Whether `formato` is one of the forms above (an empty one included).
bool formatoValido(const QString& formato);

} // namespace talvora
