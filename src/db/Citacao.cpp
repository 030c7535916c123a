/*
 * Doubles each closing delimiter, then wraps: "a}b" with braces gives {a}}b}.
 */
#include "db/Citacao.h"

namespace talvora {

QString citar(const QString& valor, QChar abre, QChar fecha) {
    QString v = valor;
    v.replace(fecha, QString(2, fecha));
    return abre + v + fecha;
}

} // namespace talvora
