#pragma once

#include "db/Conexao.h"
#include "erp/TValoresBase.h"

#include <QString>

namespace talvora {

// The staging table QN_Whatsapp_Fila_Base64, where the receiving gateway leaves the content of a received
// file beside its queue row. When a queue row has several staging rows, the first one returned counts.
class FilaBase64 {
public:
    explicit FilaBase64(Conexao& conexao) : conexao_(conexao) {}

    // Tipo and Nome of the staging row, Tipo split at its first "/". Without a row: empty texts, Resultado
    // false. Throws Erro when Tipo has no "/" (it cannot be split) and on database errors.
    TValoresBase Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila);
    // The base64 content of the staging row; empty when there is none.
    QString Fila_Base64(const QString& pOrdem_Fila);
    // Deletes every staging row of the queue row.
    void Apagar_Base64_Fila(const QString& pOrdem_Fila);

private:
    Conexao& conexao_;
};

} // namespace talvora
