#pragma once

#include "db/Conexao.h"
#include "erp/TValoresBase.h"

#include <QString>

namespace talvora {

// A received file stored as an ERP document: a row of M7_Docs..Documentos and its owner row in
// M7_Real..Documento_Funcionarios.
class DocumentoErp {
public:
    explicit DocumentoErp(Conexao& conexao) : conexao_(conexao) {}

    // Stores pArquivo (base64) linked to a product, client or movement ("0" for no link). The kind and stream
    // code follow the file's type ("T"/"512" for a PDF, "T"/"1" for text, "I"/"9999" otherwise); a file sent
    // without a name ("undefined") is titled "Whatsapp <pOrdem_Fila>" and named "Whatsapp_<pOrdem_Fila>.png".
    // Returns the rows the owner insert affected. The caller runs it inside its transaction, so that a retried
    // row never leaves a document without its owner or a second copy of it.
    int Gravar_arquivo_documento(const QString& pOrdem_Fila, const QString& pOrdem_Prod_Serv,
                                 const QString& pOrdem_Cli_For, const QString& pOrdem_Movimento,
                                 const QString& pArquivo, const TValoresBase& pValores);

private:
    Conexao& conexao_;
};

} // namespace talvora
