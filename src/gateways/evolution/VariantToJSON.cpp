#include "gateways/evolution/VariantToJSON.h"

#include <QDateTime>

namespace talvora {
namespace {

// The fields of the value as they are, marked UTC (the value is taken as UTC, not converted to it).
QString isoUtc(const QDateTime& valor) {
    return valor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace

Json VariantToJSON(const QVariant& Value) {
    const QMetaType tipo = Value.metaType();
    if (!Value.isValid() || tipo.id() == QMetaType::Nullptr || (tipo.flags() & QMetaType::IsPointer))
        return nullptr;
    switch (tipo.id()) {
    case QMetaType::Bool:
        return Value.toBool();
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return Value.toDouble();
    case QMetaType::QDateTime:
        return isoUtc(Value.toDateTime()).toStdString();
    case QMetaType::QDate:
        return isoUtc(Value.toDate().startOfDay()).toStdString();
    default:
        return Value.toString().toStdString();
    }
}

} // namespace talvora
