/*
 * Checks that each document destination turns a received file into one Documentos row with its
 * kind, title, file name and stream code, links that row to an owner in Documento_Funcionarios,
 * and empties the queue row's staging. Every case starts from empty tables, configures its
 * destination, stages base64 content and runs gravar. It then compares the stored rows against the
 * case's expected '|'-joined line.
 */
#include "BancoRecebimento.h"

using namespace talvora;

namespace {

using Documentos = teste::BancoRecebimento;

// Its columns, in this order, are the fields of each case's expected row, joined with '|'.
const char* const kDocumento = "Select Ordem_Area, Ordem_Prod_Serv, Ordem_Cli_For, Ordem_Movimento, Tipo_Documento, "
                               "Titulo, Tipo, Recebido, Nome_Arquivo, Tipo_Stream From M7_Docs.Documentos";

TEST_F(Documentos, EachDestinationLinksItsRecordWithKindTitleNameAndStreamCode) {
    struct Caso {
        int destino;
        const char* filtro;
        int ordemFila;
        const char* tipo;
        const char* nome;
        const char* documento; // the row of Documentos
    } casos[] = {
        {3, "123", 401, "image/jpeg", "vitrine", "0|1|0|0|I|vitrine|O|1|vitrinejpeg|9999"},
        {4, "11", 402, "application/pdf", "boleto", "0|0|3|0|T|boleto|O|1|boletopdf|512"},
        {4, "12", 403, "text/plain", "lista", "0|0|4|0|T|lista|O|1|listaplain|1"},
        // Sale 500 of the configured branch 1, not branch 2's.
        {5, "500", 404, "application/pdf", "nota", "0|0|0|70|T|nota|O|1|notapdf|512"},
        // Service order 300 of branch 1 belongs to sale 70.
        {6, "300", 405, "image/png", "os", "0|0|0|70|I|os|O|1|ospng|9999"},
        // A file sent without a name is named after its queue row, as a PNG whatever it is.
        {4, "11", 5012, "application/pdf", "undefined", "0|0|3|0|T|Whatsapp 5012|O|1|Whatsapp_5012.png|512"},
    };
    for (const auto& c : casos) {
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber", "Delete From M7_Docs.Documentos",
                  "Delete From M7_Real.Documento_Funcionarios"});
        configurar(c.destino);
        // The content differs per case, so the joined query proves the stored Arquivo is this
        // case's base64 text and not a leftover from an earlier one.
        const QString conteudo = QString::fromLatin1(QByteArray("conteudo de ").append(c.nome).toBase64());
        receber(c.ordemFila, QLatin1String(c.filtro), QLatin1String(c.tipo), conteudo, QLatin1String(c.nome));
        EXPECT_EQ(gravar(c.ordemFila), QStringLiteral("Recebido!")) << c.documento;
        EXPECT_EQ(linhas(kDocumento), QStringList({QString::fromUtf8(c.documento)}));
        // Exactly one owner link is expected, with owner 1, joined by Ordem_Documento to the new
        // document.
        EXPECT_EQ(linhas("Select D.Arquivo, F.Dono From M7_Docs.Documentos D "
                         "Join M7_Real.Documento_Funcionarios F On F.Ordem_Documento = D.Ordem"),
                  QStringList({conteudo + "|1"}))
            << c.documento;
        EXPECT_EQ(staging(c.ordemFila), 0) << c.documento;
    }
}

} // namespace
