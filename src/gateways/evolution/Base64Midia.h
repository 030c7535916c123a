#pragma once

#include "http/RequisicaoHttp.h"

#include <QString>

namespace talvora {

// `Base64Str` without every character that is not "A"-"Z", "a"-"z", "0"-"9", "+", "/" or "=": line breaks and
// spaces go; the letters and "/" of a data-URI prefix stay.
QString CleanInvalidBase64Chars(const QString& Base64Str);
// The same text as the bytes a request body carries.
QByteArray limparBase64(QStringView texto);

// Whether a media file is there to be sent (a folder is not a file).
bool arquivoExiste(const QString& caminho);
// The file's base64 text as a body piece read from disk while it is sent. Equal to FileToBase64: the encoder's
// output holds only base64 characters, so cleaning leaves it as is. A path that is not a file that can be read
// throws Erro "Arquivo não encontrado: <path>", so nothing is sent in place of the file.
TrechoCorpo conteudoBase64(const QString& caminho);

} // namespace talvora
