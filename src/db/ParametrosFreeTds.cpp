/*
 * Rewrites a statement and its parameters before they reach the driver. Each non-null string value
 * holding a character above 0x7F is replaced by its UTF-16LE bytes. Each placeholder naming such a
 * value is wrapped in a cast back to NVARCHAR(MAX). When nothing was converted, the statement text
 * comes back exactly as given.
 */
#include "db/ParametrosFreeTds.h"

#include <QSet>

namespace talvora {
namespace {

bool somenteAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

bool letraDeNome(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Writes the low byte then the high byte of each UTF-16 unit, so "é" (0x00E9) becomes E9 00; a
// surrogate pair goes out as its two units in order.
QByteArray utf16le(const QString& s) {
    QByteArray bytes;
    bytes.reserve(s.size() * 2);
    for (const QChar c : s) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Wraps every placeholder of the given names, outside quoted literals and bracketed identifiers.
QString envolverMarcadores(const QString& texto, const QSet<QString>& nomes) {
    QString saida;
    saida.reserve(texto.size() + nomes.size() * 32);
    QChar fecho; // the character that ends the quoted part we are in, if any
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Inside a quoted part every character is copied as is, so a colon in 'a:b' or [x:y] is
        // never a placeholder. A doubled quote closes and reopens the part at once, so the text
        // stays inside.
        if (!fecho.isNull()) {
            saida += c;
            if (c == fecho)
                fecho = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            fecho = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            saida += c;
            continue;
        }
        // A colon right after another colon never starts a placeholder, so the second colon of
        // "::" is copied as is.
        const bool marcador = c == QLatin1Char(':') && (i == 0 || texto.at(i - 1) != QLatin1Char(':'));
        if (marcador) {
            qsizetype fim = i + 1;
            while (fim < texto.size() && letraDeNome(texto.at(fim)))
                ++fim;
            // The name is the longest run of letters, digits and '_'. With "pMsg" converted,
            // ":pMsg2" reads the name "pMsg2" and is left unwrapped.
            const QString nome = texto.mid(i + 1, fim - i - 1);
            if (nomes.contains(nome)) {
                saida += QStringLiteral("CAST(:%1 AS NVARCHAR(MAX))").arg(nome);
                // Skips past the name; the loop's ++i resumes at the first character after it.
                i = fim - 1;
                continue;
            }
        }
        saida += c;
    }
    return saida;
}

} // namespace

ComandoPreparado textosComoUtf16(const QString& texto, const Parametros& parametros) {
    ComandoPreparado comando{texto, parametros};
    QSet<QString> convertidos;
    for (auto& [nome, valor] : comando.parametros) {
        // Nulls and values of other types travel unchanged.
        if (valor.typeId() != QMetaType::QString || valor.isNull())
            continue;
        const QString s = valor.toString();
        if (somenteAscii(s))
            continue;
        valor = utf16le(s);
        convertidos.insert(nome);
    }
    // Only the names actually converted are wrapped; the other placeholders keep their plain text.
    if (!convertidos.isEmpty())
        comando.texto = envolverMarcadores(texto, convertidos);
    return comando;
}

} // namespace talvora
