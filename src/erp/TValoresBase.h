#pragma once

#include <QString>

namespace talvora {

// Description of a file a customer sent, as kept in the staging table QN_Whatsapp_Fila_Base64.
struct TValoresBase {
    QString Tipo;           // MIME type as stored, e.g. "image/jpeg"
    QString Nome;           // file name the sender gave, or "undefined"
    QString Formato;        // major type: Tipo before its first "/"
    QString Extensao;       // minor type: Tipo after its first "/"
    bool Resultado = false; // a staging row was found; when false the texts are empty
};

} // namespace talvora
