#pragma once

#include <QDateTime>
#include <QVariant>

namespace talvora {

// The one text form of dates in the embedded database ("yyyy-MM-dd HH:mm:ss.zzz").
QString textoDataHora(const QDateTime& valor);
// Reads a date column of either backend: a native date/time, or text in the stored form (with or without 'T').
QDateTime lerDataHora(const QVariant& valor);
// The same, for showing: the stored form's fields as written, marked UTC so that no local-time rule is looked up
// (on Linux each local date costs a check of the zone file).
QDateTime lerDataHoraComoEscrita(const QVariant& valor);

} // namespace talvora
