#pragma once

#include "db/Conexao.h"
#include "recebimento/FilaBase64.h"

#include <QString>

namespace talvora {

// Destinations 0 to 2 of a received file: the photo of a product (its main photo), a client or an employee,
// found by the record's Codigo. The photo's row is updated when the record has one, inserted otherwise; the
// content is stored as the base64 text it arrived as. Each yields true when a row was written.
class FotosErp {
public:
    FotosErp(Conexao& conexao, FilaBase64& filaBase64) : conexao_(conexao), filaBase64_(filaBase64) {}

    bool Gravar_Produto_Foto_Principal(const QString& pFiltro, const QString& pOrdem_Fila);
    bool Gravar_Cliente_Foto(const QString& pFiltro, const QString& pOrdem_Fila);
    bool Gravar_Funcionario_Foto(const QString& pFiltro, const QString& pOrdem_Fila);

    // Where one kind of photo lives: the record's table, the photo table, its key and content columns, and
    // the position condition of a product's main photo (empty for the others).
    struct TabelaFoto {
        const char* registro;
        const char* fotos;
        const char* chave;
        const char* conteudo;
        const char* posicao;
    };

private:
    bool gravarFoto(const TabelaFoto& tabela, const QString& pFiltro, const QString& pOrdem_Fila);

    Conexao& conexao_;
    FilaBase64& filaBase64_;
};

} // namespace talvora
