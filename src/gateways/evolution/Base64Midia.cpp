/*
 * Reduces text to the base64 alphabet and prepares a media file as a body piece that is streamed
 * from disk. Before that piece is built, the file is checked for existence and readability, so a
 * bad path fails here and not in the middle of a send.
 */
#include "gateways/evolution/Base64Midia.h"

#include "comum/Erro.h"

#include <QFile>
#include <QFileInfo>

namespace talvora {
namespace {

bool caractereBase64(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/' ||
           c == u'=';
}

} // namespace

QByteArray limparBase64(QStringView texto) {
    QByteArray limpo;
    limpo.reserve(texto.size());
    for (const QChar c : texto)
        if (caractereBase64(c.unicode()))
            limpo.append(char(c.unicode()));
    return limpo;
}

QString CleanInvalidBase64Chars(const QString& Base64Str) {
    return QString::fromLatin1(limparBase64(Base64Str));
}

bool arquivoExiste(const QString& caminho) {
    const QFileInfo info(caminho);
    return info.exists() && !info.isDir();
}

TrechoCorpo conteudoBase64(const QString& caminho) {
    QFile arquivo(caminho);
    // The file is opened only to prove it can be read. QFile closes it on return, and the piece
    // reads the file again later.
    if (!arquivoExiste(caminho) || !arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Arquivo não encontrado: %1").arg(caminho));
    return TrechoCorpo::deArquivoBase64(caminho);
}

} // namespace talvora
