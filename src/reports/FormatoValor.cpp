/*
 * Turns a query value into the text a report shows, and checks a template's format string. A
 * format is split at its first colon into a kind and an argument. Numbers and currency are read
 * from a number or from text with a dot. Dates and times are read from a date value, from the
 * database's date text or from a bare time. A value that cannot be read is shown as its own text.
 */
#include "reports/FormatoValor.h"

#include "comum/FormatoPtBr.h"
#include "db/DataHora.h"

#include <QDateTime>
#include <QLocale>

namespace talvora {
namespace {

const QLocale& brasil() {
    static const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);
    return kBrasil;
}

// A null value, or one that is not a number, gives no number, so formatarValor shows the value's
// own text.
std::optional<double> numero(const QVariant& valor) {
    if (valor.isNull())
        return std::nullopt;
    bool ok = false;
    // Numbers arrive as numbers, or as text with a dot from a database that keeps decimals as text.
    const double v =
        valor.typeId() == QMetaType::QString ? valor.toString().trimmed().toDouble(&ok) : valor.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Only shown, never compared: read without a time zone.
QDateTime dataHora(const QVariant& valor) {
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().startOfDay(Qt::UTC);
    const QDateTime lida = lerDataHoraComoEscrita(valor);
    if (lida.isValid())
        return lida;
    const QTime hora = QTime::fromString(valor.toString().trimmed(), Qt::ISODateWithMs);
    // A bare time such as "10:30:15" gets a fixed date, so the "hora" patterns can show it.
    return hora.isValid() ? QDateTime(QDate(2000, 1, 1), hora, Qt::UTC) : QDateTime();
}

struct Forma {
    QString tipo, argumento;
};

Forma separar(const QString& formato) {
    const qsizetype doisPontos = formato.indexOf(QLatin1Char(':'));
    if (doisPontos < 0)
        return {formato.trimmed(), QString()};
    return {formato.left(doisPontos).trimmed(), formato.mid(doisPontos + 1)};
}

} // namespace

bool formatoValido(const QString& formato) {
    const Forma f = separar(formato);
    if (f.tipo == QLatin1String("numero")) {
        // An empty argument leaves ok true and passes nullptr, so toInt returns 0 and "numero"
        // alone means 0 places. Otherwise ok tells whether the argument is an integer: "numero:2"
        // is valid and "numero:x" is not.
        bool ok = f.argumento.isEmpty();
        const int casas = f.argumento.toInt(ok ? nullptr : &ok);
        return ok && casas >= 0 && casas <= 10;
    }
    // The empty kind is the empty format. "moeda" takes no argument, and the date kinds accept any
    // pattern as their argument.
    for (const char* tipo : {"", "moeda", "data", "hora", "data_hora"})
        if (f.tipo == QLatin1String(tipo))
            return f.tipo != QLatin1String("moeda") || f.argumento.isEmpty();
    return false;
}

QString formatarValor(const QVariant& valor, const QString& formato) {
    const Forma f = separar(formato);
    if (f.tipo == QLatin1String("numero") || f.tipo == QLatin1String("moeda")) {
        const std::optional<double> v = numero(valor);
        if (!v)
            return valor.toString();
        if (f.tipo == QLatin1String("moeda"))
            return moedaPtBr(*v); // the same text as the messages' values: a receipt and its message agree
        // With "numero:2", 1234.5 gives "1.234,50"; with plain "numero", it gives "1.235".
        return brasil().toString(*v, 'f', f.argumento.isEmpty() ? 0 : f.argumento.toInt());
    }
    const struct {
        const char* tipo;
        const char* padrao;
    } datas[] = {{"data", "dd/MM/yyyy"}, {"hora", "HH:mm"}, {"data_hora", "dd/MM/yyyy HH:mm"}};
    for (const auto& d : datas)
        if (f.tipo == QLatin1String(d.tipo)) {
            const QDateTime lida = dataHora(valor);
            if (!lida.isValid())
                return valor.toString();
            // Any text after the colon is used as the Qt pattern, so "data:MM/yyyy" shows
            // "12/2026".
            return lida.toString(f.argumento.isEmpty() ? QLatin1String(d.padrao) : f.argumento);
        }
    return valor.toString();
}

} // namespace talvora
