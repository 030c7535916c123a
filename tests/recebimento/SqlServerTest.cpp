/*
 * Runs FilaBase64 and DocumentoErp against a fake TDS peer and checks the exact statements they
 * send to SQL Server. Tables are named as database..table, and every value is bound rather than
 * written into the SQL text.
 */
#include "recebimento/DocumentoErp.h"
#include "recebimento/FilaBase64.h"
#include "support/ServidorTdsFalso.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

using Modo = teste::ServidorTdsFalso::Modo;

// No SQL Server here: the real ODBC driver talks to a loopback peer that records each statement, and
// answers the document insert with its new Ordem.
TEST(RecebimentoSqlServer, StatementsNameEachDatabaseAndBindEveryValue) {
    // The fake peer answers the read of @Inseridos with 42, which stands as the Ordem the document
    // insert produced.
    teste::ServidorTdsFalso servidor(Modo::Atende, {}, {{QStringLiteral("@Inseridos"), 42}});
    Conexao conexao{servidor.config()};
    conexao.abrir();
    FilaBase64 fila(conexao);
    DocumentoErp documento(conexao);

    fila.Fila_Base64(QStringLiteral("5012"));
    fila.Apagar_Base64_Fila(QStringLiteral("5012"));
    // A PDF whose received name is 'undefined'; the insert must replace that name.
    TValoresBase valores{QStringLiteral("application/pdf"), QStringLiteral("undefined"), QStringLiteral("application"),
                         QStringLiteral("pdf"), true};
    documento.Gravar_arquivo_documento(QStringLiteral("5012"), QStringLiteral("0"), QStringLiteral("7"),
                                       QStringLiteral("0"), QStringLiteral("JVBERi0="), valores);

    QStringList textos;
    QList<QStringList> valoresVinculados;
    for (const teste::PedidoTds& p : servidor.pedidos()) {
        if (p.procedimento == 0)
            continue; // the driver's own batches
        textos << p.texto.simplified();
        valoresVinculados << p.valores;
    }
    // There are four statements in call order: the staging read, the staging delete, the document
    // insert with its output table, and the owner link.
    ASSERT_EQ(textos.size(), 4) << textos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(textos[0].startsWith(QLatin1String("Select top 1 Arquivo From QN_Principal..QN_Whatsapp_Fila_Base64")));
    EXPECT_TRUE(textos[1].startsWith(QLatin1String("Delete From QN_Principal..QN_Whatsapp_Fila_Base64")));
    EXPECT_TRUE(textos[2].startsWith(QLatin1String("Set NoCount On; Declare @Inseridos Table (Ordem Int); "
                                                   "Insert Into M7_Docs..Documentos")));
    EXPECT_TRUE(textos[2].contains(QLatin1String("Output Inserted.Ordem Into @Inseridos")));
    // The nameless file is stored as 'Whatsapp 5012' and 'Whatsapp_5012.png', and the content and
    // stream code are passed as parameters too.
    EXPECT_EQ(valoresVinculados[2],
              QStringList({"0", "7", "0", "T", "Whatsapp 5012", "Whatsapp_5012.png", "JVBERi0=", "512"}));
    EXPECT_TRUE(textos[3].startsWith(QLatin1String("Insert Into M7_Real..Documento_Funcionarios")));
    // The owner link binds the 42 returned through @Inseridos.
    EXPECT_EQ(valoresVinculados[3], QStringList({"42"}));
}

} // namespace
