/*
 * Maps a file path's extension to a media category and to a MIME type, and reads a whole file into
 * Base64 text. Both lookups go through extensao, so matching ignores case and uses only the last
 * dot of the file name. Extensions that neither table knows fall back to "document" and
 * "application/octet-stream". FileToBase64 returns empty text when arquivoExiste reports no file,
 * and throws Erro when opening or reading fails.
 */
#include "gateways/evolution/Base64Midia.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace talvora {
namespace {

// From the last "." of the file name, dot included, in lower case; empty without one.
QString extensao(const QString& caminho) {
    // fileName drops the directory, so a dot in a folder name, as in "dir.v2/arquivo", gives no
    // extension.
    const QString nome = QFileInfo(caminho).fileName();
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // "Foto.JPG" gives ".jpg"; a name ending in a dot gives ".", which neither table holds.
    return ponto < 0 ? QString() : nome.mid(ponto).toLower();
}

} // namespace

QString TApiFonivo::DetectFileType(const QString& filePath) {
    static const QHash<QString, QString> tipos{
        {".jpg", "image"}, {".jpeg", "image"}, {".png", "image"}, {".webp", "image"}, {".gif", "image"},
        {".bmp", "image"}, {".mp3", "audio"},  {".wav", "audio"}, {".ogg", "audio"},
    };
    // Video and unlisted extensions come out as "document": "clip.MP4" gives ".mp4", which is not
    // in the table.
    return tipos.value(extensao(filePath), QStringLiteral("document"));
}

QString TApiFonivo::GetMimeTypeByExtension(const QString& FileName) {
    static const QHash<QString, QString> tipos{
        {".html", "text/html"},
        {".htm", "text/html"},
        {".txt", "text/plain"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".pdf", "application/pdf"},
        {".zip", "application/zip"},
        {".rar", "application/x-rar-compressed"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".xls", "application/vnd.ms-excel"},
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".ppt", "application/vnd.ms-powerpoint"},
        {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {".mp3", "audio/mpeg"},
        {".mp4", "video/mp4"},
        {".avi", "video/x-msvideo"},
        {".mov", "video/quicktime"},
        {".json", "application/json"},
    };
    QString ext = extensao(FileName);
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // A name without an extension, such as "README", arrives here as "." and gets
    // application/octet-stream.
    return tipos.value(ext, QStringLiteral("application/octet-stream"));
}

QString TApiFonivo::FileToBase64(const QString& FileName) {
    // An empty file also yields empty text, so the result alone does not tell a missing file from
    // an empty one.
    if (!arquivoExiste(FileName))
        return {};
    QFile arquivo(FileName);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Arquivo sem acesso: %1 (%2)").arg(FileName, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();
    // readAll does not signal a failed read by itself, so the device's error state is checked
    // after it.
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Falha ao ler %1: %2").arg(FileName, arquivo.errorString()));
    // One line in the standard alphabet with padding: nothing for CleanInvalidBase64Chars to remove.
    return QString::fromLatin1(conteudo.toBase64());
}

} // namespace talvora
