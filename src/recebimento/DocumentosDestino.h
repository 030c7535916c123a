#pragma once

#include "db/Conexao.h"
#include "erp/TValoresBase.h"
#include "recebimento/DocumentoErp.h"
#include "recebimento/FilaBase64.h"

#include <QString>

namespace talvora {

// Destinations 3 to 6 of a received file: a document of a product or a client (by Codigo), of a movement
// (by Sequencia in the configured branch) or of a service order's movement (by the order's Numero in the
// configured branch). Each yields true when the document was stored.
class DocumentosDestino {
public:
    DocumentosDestino(Conexao& conexao, FilaBase64& filaBase64, DocumentoErp& documento)
        : conexao_(conexao), filaBase64_(filaBase64), documento_(documento) {}

    bool Gravar_Produto_Documento(const QString& pFiltro, const QString& pOrdem_Fila, const TValoresBase& pValores);
    bool Gravar_Cliente_Documento(const QString& pFiltro, const QString& pOrdem_Fila, const TValoresBase& pValores);
    bool Gravar_Movimento_Documento(const QString& pFiltro, const QString& pOrdem_Fila, const QString& Ordem_Filial,
                                    const TValoresBase& pValores);
    bool Gravar_OS_Documento(const QString& pFiltro, const QString& pOrdem_Fila, const QString& Ordem_Filial,
                             const TValoresBase& pValores);

private:
    enum class Vinculo { Produto, Cliente, Movimento };
    // The first column of the lookup's first row; empty without a row or when it is NULL.
    QString chave(const QString& tsql, const QString& sqlite, const Parametros& parametros);
    bool gravar(Vinculo vinculo, const QString& chave, const QString& pOrdem_Fila, const TValoresBase& pValores);

    Conexao& conexao_;
    FilaBase64& filaBase64_;
    DocumentoErp& documento_;
};

} // namespace talvora
