#pragma once

#include "db/Conexao.h"

namespace talvora {

struct ComandoPreparado {
    QString texto;
    Parametros parametros;
};

// FreeTDS hands text parameters to the server as 8-bit text, so a character such as an emoji makes the
// statement fail even when the column is NVARCHAR. A value holding anything beyond ASCII therefore travels
// as its UTF-16LE bytes, and the statement turns the bytes back into text: ":pMensagem" becomes
// "CAST(:pMensagem AS NVARCHAR(MAX))". ASCII values stay plain text, so comparisons with VARCHAR columns
// keep their index seeks. Statements in the code stay as written; only what reaches the driver changes.
ComandoPreparado textosComoUtf16(const QString& texto, const Parametros& parametros);

} // namespace talvora
