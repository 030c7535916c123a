#pragma once

#include "comum/Avisos.h"
#include "db/Conexao.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace talvora {

// Database and text helpers shared by the dispatcher, the schedulers, the interpreter and the console.
// Table names, columns, expressions and conditions handed to these methods are SQL written by the calling
// code; a value that comes from outside enters a condition only as literalSqlCitado(value) (db/Citacao.h).
class TGerais {
public:
    TGerais(Conexao& conexao, Avisos& avisos);

    // Whether the whole of S is a 64-bit integer: leading blanks, a sign, decimal digits in range, or at most
    // 16 hexadecimal digits after "$", "x", "X", "0x" or "0X".
    static bool IsNumeric(const QString& S);

    // The base64 text of a product photo (at position Filtro when given); empty when there is none.
    QString retornarFoto(const QString& O_Produto, const QString& Filtro);
    // The photo re-encoded as base64 lines of 76 characters; none when there is no photo.
    // Throws Erro when the stored text is not base64.
    std::optional<QStringList> BuscaFotoBase64(const QString& O_Produto, const QString& Posicao);

    // Runs one statement. On failure shows "Erro: " + message in an error box, then throws Erro with the
    // same message: the result is true or an exception.
    bool ExecuteQry(Conexao& Con, const QString& strQry);
    // The expression Retornar of the first row of Tabela where Condicao holds, as text; "-1" without a row.
    QString Retorna_O_C_N(Conexao& Con, const QString& Tabela, const QString& Condicao, const QString& Retornar);
    // The aggregate Funcao (SUM, COUNT, MAX, MIN, AVG in any case) of Campo over Tabela; "-1" when null.
    // Missing arguments or another function: a message box, then AbortoSilencioso.
    QString Retorna_Valor(Conexao& Con, const QString& Tabela, const QString& Campo, const QString& Condicao,
                          const QString& Funcao);
    bool Existe_Base(Conexao& Cx, const QString& Base);
    QString Nome_Servidor(Conexao& Cx);
    // "R$ " and the price of the product in the price table, pt-BR separators; "R$ 0,00" without a price row.
    QString Preco(const QString& O_Prod, const QString& O_Tabela);
    // The column Campo of the branch O_Filial, as text.
    QString Busca_Filial(const QString& O_Filial, const QString& Campo);
    // Swaps the integer values of Campo between the rows at positions Linha1 and Linha2 (1-based) of Tabela
    // ordered by Campo, then by Chave, in one transaction. A position out of range is a silent abort.
    void TrocarOrdenacao(const QString& Tabela, const QString& Chave, const QString& Campo, int Linha1, int Linha2);

    static QString TextoEntre(const QString& Texto, const QString& Delimitador1, const QString& Delimitador2,
                              bool CaseSensitive);
    static QString PegarValorCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois);
    static QString VerificarCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois);
    static QString EliminarCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois);

private:
    Conexao& FConexao;
    Avisos& avisos_;
};

} // namespace talvora
