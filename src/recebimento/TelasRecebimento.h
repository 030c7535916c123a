#pragma once

#include "comum/Avisos.h"
#include "db/Conexao.h"
#include "erp/TValoresBase.h"
#include "recebimento/DocumentoErp.h"
#include "recebimento/FilaBase64.h"

#include <QDateTime>
#include <QString>

namespace talvora {

// Destinations 7 and 8 of a received file, which feed two screens of the ERP: a delivery receipt for
// screen 90 (a receipt row plus a document of the sale) and a photo for an appointment card of screen 132
// (an image row and a comment row). Rows are only added: the same photo sent twice is added twice.
class TelasRecebimento {
public:
    TelasRecebimento(Conexao& conexao, FilaBase64& filaBase64, DocumentoErp& documento, Avisos& avisos)
        : conexao_(conexao), filaBase64_(filaBase64), documento_(documento), avisos_(avisos) {}

    // Finds the sale by pCampoBusca ("Ordem": its Ordem in any branch; "Sequencia" or "Nota": its number or its
    // fiscal document's number in branch pOrdem_Filial), among operations VND, GRS, VPC and VEF. True when the
    // receipt and its document were stored.
    bool Gravar_Tela_90_Canhoto(const QString& pCampoBusca, const QDateTime& pData_Hora, const QString& pFiltro,
                                const QString& PNome, const QString& pFone, const QString& pOrdem_Fila,
                                const QString& pOrdem_Filial, const TValoresBase& pValores);
    // Only for pCampoBusca "Numero". The picture is stored as JPEG; content that is no picture throws before
    // any insert. Each insert's failure is shown in a message box; true when at least one row was stored.
    bool Gravar_Imagem_Fixa_Tela_132_Cards(const QString& pCampoBusca, const QDateTime& pData_Hora,
                                           const QString& pFiltro, const QString& PNome, const QString& pFone,
                                           const QString& pOrdem_Fila, const TValoresBase& pValores);

private:
    // The receipt's movement by pCampoBusca; empty when none is found.
    QString movimentoDoCanhoto(const QString& pCampoBusca, const QString& pFiltro, const QString& pOrdem_Filial);
    // Runs an insert of the card; a failure is shown, not thrown. True when a row was stored.
    bool inserirNoCard(const QString& tsql, const QString& sqlite, const Parametros& parametros);

    Conexao& conexao_;
    FilaBase64& filaBase64_;
    DocumentoErp& documento_;
    Avisos& avisos_;
};

} // namespace talvora
