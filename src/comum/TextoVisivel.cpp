/*
 * Rewrites control characters and the Unicode line and paragraph separators as visible escapes.
 * temControles lets controlesEscapados return the text as it is when nothing needs rewriting.
 */
#include "comum/TextoVisivel.h"

#include <algorithm>

namespace talvora {
namespace {

bool controle(QChar c) {
    // Other_Control covers U+0000 to U+001F and U+007F to U+009F. The two separators belong to
    // other categories, so they are listed apart.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString escape(QChar c) {
    switch (c.unicode()) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    case 0:
        return QStringLiteral("\\0");
    default:
        return c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                   : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
}

} // namespace

bool temControles(const QString& texto) {
    return std::any_of(texto.begin(), texto.end(), controle);
}

QString controlesEscapados(const QString& texto) {
    if (!temControles(texto))
        return texto;
    QString r;
    // The reserve is only a starting size, and the string grows as the escapes need.
    r.reserve(texto.size() + 8);
    for (const QChar c : texto)
        r += controle(c) ? escape(c) : QString(c);
    return r;
}

} // namespace talvora
