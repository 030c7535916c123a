#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(ModeloRelatorio, EverySettingSurvivesARoundTrip) {
    ModeloRelatorio m = teste::modeloRecibo(QStringLiteral("Select * From Movimento Where Ordem = :Parameter1"));
    ItemRelatorio foto;
    foto.tipo = ItemRelatorio::Tipo::Imagem;
    foto.campo = QStringLiteral("Foto");
    foto.x = 150.5;
    m.detalhe.itens << foto;
    ItemRelatorio logo;
    logo.tipo = ItemRelatorio::Tipo::Imagem;
    logo.arquivo = QStringLiteral("/srv/loja/logo.png");
    m.cabecalho.itens << logo;
    m.cabecalho.itens[0].alinhamento = ItemRelatorio::Alinhamento::Centro;

    const ModeloRelatorio lido = ModeloRelatorio::deJson(m.paraJson());
    EXPECT_EQ(lido.consulta, m.consulta);
    EXPECT_EQ(lido.paraJson(), m.paraJson());
    ASSERT_EQ(lido.cabecalho.itens.size(), 3);
    EXPECT_EQ(lido.cabecalho.itens[0].texto, QStringLiteral("Recibo de venda"));
    EXPECT_TRUE(lido.cabecalho.itens[0].negrito);
    EXPECT_EQ(lido.cabecalho.itens[0].alinhamento, ItemRelatorio::Alinhamento::Centro);
    EXPECT_EQ(lido.cabecalho.itens[1].tipo, ItemRelatorio::Tipo::Linha);
    EXPECT_EQ(lido.cabecalho.itens[2].arquivo, QStringLiteral("/srv/loja/logo.png"));
    EXPECT_EQ(lido.detalhe.itens[1].campo, QStringLiteral("Foto"));
    EXPECT_DOUBLE_EQ(lido.detalhe.itens[1].x, 150.5);
    EXPECT_DOUBLE_EQ(lido.rodape.altura, 8);
}

TEST(ModeloRelatorio, AnythingButACompleteTemplateOfOursIsRefusedAsNotSupported) {
    const QByteArray bom = teste::modeloRecibo(QString()).paraJson();
    QByteArray outraVersao = bom;
    outraVersao.replace("\"versao\": 1", "\"versao\": 2");
    QByteArray tipoDesconhecido = bom;
    tipoDesconhecido.replace("\"linha\"", "\"grafico\"");
    QByteArray semDetalhe = bom;
    semDetalhe.replace("\"detalhe\"", "\"detalhes\"");
    QByteArray altoDemais = bom;
    altoDemais.replace("\"altura_mm\": 6,", "\"altura_mm\": 270,");
    QByteArray campoNaoTexto = bom;
    campoNaoTexto.replace("\"campo\": \"Descricao\"", "\"campo\": 7");
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"empty", QByteArray()},
        {"truncated", bom.left(bom.size() / 2)},
        {"another program's layout", QByteArray("TPF0\x0bTppReport\x07ppReport1", 24)},
        {"JSON of something else", R"({"formato": "outro", "versao": 1})"},
        {"a newer version", outraVersao},
        {"an unknown item type", tipoDesconhecido},
        {"a band missing", semDetalhe},
        {"bands taller than the page", altoDemais},
        {"a field that is no text", campoNaoTexto},
    };
    ASSERT_NO_THROW(ModeloRelatorio::deJson(bom));
    for (const auto& c : casos) {
        try {
            ModeloRelatorio::deJson(c.bytes);
            ADD_FAILURE() << c.caso << " was accepted";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("formato não suportado: ")))
                << c.caso << ": " << e.mensagem().toStdString();
        }
    }
}

} // namespace
