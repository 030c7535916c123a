#include "http/InicioCorpo.h"

#include "comum/TextoVisivel.h"

namespace talvora {

QString inicioDoCorpo(const QByteArray& corpo, qsizetype maximoBytes) {
    if (corpo.size() <= maximoBytes)
        return controlesEscapados(QString::fromUtf8(corpo));
    qsizetype corte = maximoBytes;
    // Continuation bytes (10xxxxxx) belong to the character begun before them, at most three back.
    for (int i = 0; i < 3 && corte > 0 && (uchar(corpo[corte]) & 0xC0) == 0x80; ++i)
        --corte;
    return controlesEscapados(QString::fromUtf8(corpo.left(corte))) + u'…';
}

} // namespace talvora
