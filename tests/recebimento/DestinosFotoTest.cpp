/*
 * Checks photo destinations. Products, clients and employees get their photo from a staged image,
 * and an existing photo row is overwritten rather than duplicated. Values that match no record or
 * no destination store nothing, yet the sender is still answered. Each case clears the staging
 * table, configures a destination with configurar, stages content with receber, stores it with
 * gravar, and then reads the photo tables directly.
 */
#include "BancoRecebimento.h"

using namespace talvora;

namespace {

using Destinos = teste::BancoRecebimento;

TEST_F(Destinos, APhotoIsInsertedWhenTheRecordHasNoneAndUpdatedWhenItHasOne) {
    struct Caso {
        int destino;
        const char* filtro;
        const char* fotos; // the photo rows of the record afterwards
    } casos[] = {
        // Product 123 has only a photo at position 1: a main photo is added beside it.
        {0, "123",
         "Select Ordem_Prod_Serv, Posicao, Foto From M7_Real.Prod_Serv_Fotos Where Ordem_Prod_Serv = 1 "
         "Order By Posicao"},
        {1, "11", "Select Ordem_Cli_For, Foto From M7_Real.Cli_For_Fotos Where Ordem_Cli_For = 3"},
        {1, "12", "Select Ordem_Cli_For, Foto From M7_Real.Cli_For_Fotos Where Ordem_Cli_For = 4"},
        {2, "21", "Select Ordem_Funcionario, Imagem From M7_Real.Funcionarios_Fotos"},
    };
    // Queue orders start above 100 and each case takes two, one per send, so no two sends share a
    // staging row.
    int ordem = 100;
    for (const auto& c : casos) {
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber"});
        configurar(c.destino);
        const QString primeira = teste::imagemBase64("JPEG");
        const QString segunda = teste::imagemBase64("PNG");
        receber(++ordem, QLatin1String(c.filtro), QStringLiteral("image/jpeg"), primeira);
        EXPECT_EQ(gravar(ordem), QStringLiteral("Recebido!")) << c.destino;
        EXPECT_EQ(staging(ordem), 0) << c.destino;
        const QStringList depoisDaPrimeira = linhas(QLatin1String(c.fotos));
        // Sent again, the same photo row takes the new content.
        receber(++ordem, QLatin1String(c.filtro), QStringLiteral("image/png"), segunda);
        EXPECT_EQ(gravar(ordem), QStringLiteral("Recebido!")) << c.destino;
        EXPECT_EQ(staging(ordem), 0) << c.destino;
        const QStringList depoisDaSegunda = linhas(QLatin1String(c.fotos));
        // The first send must have created or found a photo row, and the second must leave the row
        // count unchanged; that is how an update is told apart from an insert.
        ASSERT_FALSE(depoisDaPrimeira.isEmpty()) << c.destino;
        ASSERT_EQ(depoisDaSegunda.size(), depoisDaPrimeira.size()) << c.destino;
        // Rows are compared by their ending because the columns selected before the photo differ
        // per destination.
        EXPECT_TRUE(depoisDaPrimeira.first().endsWith(primeira)) << c.destino;
        EXPECT_TRUE(depoisDaSegunda.first().endsWith(segunda)) << c.destino;
    }
    // The product's other photo keeps its position and content; client 12 kept its one row.
    EXPECT_EQ(linhas(QLatin1String(casos[0].fotos)), QStringList({"1|0|" + teste::imagemBase64("PNG"), "1|1|QUFB"}));
    // Client 12's photo row keeps its key 60, so it was updated in place rather than deleted and
    // inserted again.
    EXPECT_EQ(linhas("Select Ordem From M7_Real.Cli_For_Fotos Where Ordem_Cli_For = 4"), QStringList({"60"}));
    // Three rows: the two product photos already present plus the one main photo added for product
    // 123.
    EXPECT_EQ(contar("M7_Real.Prod_Serv_Fotos"), 3);
}

TEST_F(Destinos, NothingIsStoredWithoutARecordAValidValueOrContent) {
    struct Caso {
        QVariant destino;
        const char* filtro;
        bool comArquivo;
        const char* resposta;
        int filial = 1;
    } casos[] = {
        {0, "999", true, "Recebido!"},                                      // no product 999
        {0, "12a", true, "Erro: Valor <<12a>> inválido, tente novamente!"}, // not a number
        {0, "", true, "Erro: Valor <<>> inválido, tente novamente!"},
        {0, "124", false, "Recebido!"}, // a text message without a file
        {9, "124", true, "Recebido!"},  // no such destination
        {-1, "124", true, "Recebido!"},
        {4, "999", true, "Recebido!"},
        {5, "503", true, "Recebido!"},    // no sale 503
        {5, "500", true, "Recebido!", 3}, // no sale 500 in branch 3
        {6, "301", true, "Recebido!"},    // order of branch 2
    };
    int ordem = 200;
    for (const auto& c : casos) {
        executar({"Delete From QN_Principal.QN_Whatsapp_Acao_Base64_Receber"});
        configurar(c.destino, {}, c.filial);
        receber(++ordem, QString::fromUtf8(c.filtro), QStringLiteral("image/jpeg"),
                c.comArquivo ? teste::imagemBase64("JPEG") : QString());
        EXPECT_EQ(gravar(ordem), QString::fromUtf8(c.resposta)) << c.destino.toInt() << c.filtro;
        // When a file was staged but nothing was stored, its staging row is kept; the text-only
        // case never had one.
        EXPECT_EQ(staging(ordem), c.comArquivo ? 1 : 0) << c.destino.toInt() << c.filtro;
    }
    // After all cases the two existing product photos are unchanged, and no document or owner link
    // was written.
    EXPECT_EQ(linhas("Select Ordem, Foto From M7_Real.Prod_Serv_Fotos Order By Ordem"),
              QStringList({"50|QUFB", "51|QkJC"}));
    EXPECT_EQ(contar("M7_Docs.Documentos"), 0);
    EXPECT_EQ(contar("M7_Real.Documento_Funcionarios"), 0);
}

TEST_F(Destinos, ANullDestinationIsTheMainPhotoAndAMissingConfigurationAnswersNothing) {
    // Without any configuration, gravar answers an empty string and the staged file stays.
    receber(300, QStringLiteral("124"));
    EXPECT_EQ(gravar(300), QString());
    EXPECT_EQ(staging(300), 1);
    // A null destination then behaves like destination 0: filter 124 gives product 2 a main photo
    // at position 0.
    configurar(QVariant());
    EXPECT_EQ(gravar(300), QStringLiteral("Recebido!"));
    EXPECT_EQ(staging(300), 0);
    EXPECT_EQ(
        inst.valor("Select Count(*) From M7_Real.Prod_Serv_Fotos Where Ordem_Prod_Serv = 2 and Posicao = 0").toInt(),
        1);
}

} // namespace
