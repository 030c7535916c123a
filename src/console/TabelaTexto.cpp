/*
 * Turns a title row and data rows into text for other programs: tab-separated for the clipboard,
 * and semicolon CSV as bytes for a file. Both write the titles first, then one line per row.
 */
#include "console/TabelaTexto.h"

#include <QRegularExpression>

namespace talvora {

QString textoTabulado(const QStringList& titulos, const QList<QStringList>& linhas) {
    // The pattern is built once. Each tab, CR or LF becomes one blank: "a\tb" becomes "a b".
    static const QRegularExpression kSeparadores(QStringLiteral("[\\t\\r\\n]"));
    QString texto;
    for (const QStringList& linha : QList<QStringList>{titulos} + linhas) {
        QStringList campos;
        for (const QString& campo : linha)
            campos << QString(campo).replace(kSeparadores, QStringLiteral(" "));
        // Every line ends with LF, the last one included.
        texto += campos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texto;
}

QByteArray csv(const QStringList& titulos, const QList<QStringList>& linhas) {
    static const QRegularExpression kEspeciais(QStringLiteral("[;\"\\r\\n]"));
    // The three bytes are the UTF-8 byte-order mark and start the file.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& linha : QList<QStringList>{titulos} + linhas) {
        QStringList campos;
        for (const QString& campo : linha)
            campos << (campo.contains(kEspeciais)
                           ? QLatin1Char('"') + QString(campo).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                 QLatin1Char('"')
                           : campo);
        bytes += campos.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return bytes;
}

} // namespace talvora
