/*
 * Tests that a report template survives being written to JSON and read back with every setting
 * intact, and that reading refuses anything else. The first test starts from teste::modeloRecibo
 * and sets pictures, page size, a second query, aggregates, fonts, colours, a summary band and a
 * group. It runs paraJson then deJson and compares the whole re-serialised JSON as well as single
 * fields. The second test makes broken copies of one good JSON by plain text replacement and
 * expects each copy to raise an Erro whose message starts with "formato não suportado: ".
 */
#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(ModeloRelatorio, EverySettingSurvivesARoundTrip) {
    // The checks below rely on what modeloRecibo already holds: a header with a bold text and a
    // rule, a detail band with one item, and an 8 mm footer. The items added here therefore land
    // at index 2 of the header and index 1 of the detail.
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
    // Index 0 is the receipt's title text, not the logo that was just appended.
    m.cabecalho.itens[0].alinhamento = ItemRelatorio::Alinhamento::Centro;
    // A width of 80 mm with a page height of 0 is read back as a roll, which rolo() confirms
    // below.
    m.larguraPaginaMm = 80;
    m.alturaPaginaMm = 0;
    m.margemMm = 3;
    m.consultaItens = QStringLiteral("Select Produto From Itens Where Venda = :Ordem");
    ItemRelatorio total;
    total.campo = QStringLiteral("Valor");
    total.agregado = ItemRelatorio::Agregado::Media;
    total.escopo = ItemRelatorio::Escopo::Grupo;
    total.formato = QStringLiteral("moeda");
    total.quebrarLinhas = true;
    total.italico = true;
    total.fonte = QStringLiteral("DejaVu Serif");
    total.cor = QStringLiteral("#112233");
    total.fundo = QStringLiteral("#eeeeee");
    ItemRelatorio qr;
    qr.tipo = ItemRelatorio::Tipo::QrCode;
    qr.campo = QStringLiteral("Pix");
    ItemRelatorio caixa;
    caixa.tipo = ItemRelatorio::Tipo::Caixa;
    caixa.espessura = 0.5;
    m.resumo = BandaRelatorio{12, {total, qr, caixa}};
    m.titulo.altura = 9;
    m.linhasItens.altura = 4;
    // The group has an empty 5 mm header band and a 6 mm footer band holding the averaged total.
    m.grupos << GrupoRelatorio{QStringLiteral("Grupo"), BandaRelatorio{5, {}}, BandaRelatorio{6, {total}}};
    // The list holds its own copy of logo from the append above, so the bytes are also written
    // into the header's last item. Only that item is serialised.
    logo.imagem = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    m.cabecalho.itens.last().imagem = logo.imagem;

    const ModeloRelatorio lido = ModeloRelatorio::deJson(m.paraJson());
    EXPECT_EQ(lido.consulta, m.consulta);
    // Comparing the whole re-serialised JSON catches any setting that the single-field checks
    // below do not name.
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
    EXPECT_TRUE(lido.rolo());
    ASSERT_EQ(lido.grupos.size(), 1);
    EXPECT_EQ(lido.grupos[0].rodape.itens[0].agregado, ItemRelatorio::Agregado::Media);
    EXPECT_EQ(lido.resumo.itens[0].cor, QStringLiteral("#112233"));
    EXPECT_EQ(lido.resumo.itens[1].tipo, ItemRelatorio::Tipo::QrCode);
    EXPECT_EQ(lido.cabecalho.itens[2].imagem, logo.imagem);
}

TEST(ModeloRelatorio, AnythingButACompleteTemplateOfOursIsRefusedAsNotSupported) {
    ModeloRelatorio comImagem = teste::modeloRecibo(QString());
    ItemRelatorio foto;
    foto.tipo = ItemRelatorio::Tipo::Imagem;
    foto.campo = QStringLiteral("Foto");
    comImagem.detalhe.itens << foto;
    // Every variant below edits this text by exact substring, so each one depends on paraJson's
    // spacing and key order as it is produced here.
    const QByteArray bom = comImagem.paraJson();
    QByteArray outraVersao = bom;
    outraVersao.replace("\"versao\": 2", "\"versao\": 3");
    QByteArray tipoDesconhecido = bom;
    tipoDesconhecido.replace("\"linha\"", "\"grafico\"");
    QByteArray semDetalhe = bom;
    semDetalhe.replace("\"detalhe\"", "\"detalhes\"");
    QByteArray altoDemais = bom;
    // This turns one band's 6 mm height into 270 mm, which is more than the page can hold.
    altoDemais.replace("\"altura_mm\": 6,", "\"altura_mm\": 270,");
    QByteArray campoNaoTexto = bom;
    campoNaoTexto.replace("\"campo\": \"Descricao\"", "\"campo\": 7");
    QByteArray corErrada = bom;
    corErrada.replace("\"cor\": \"#000000\"", "\"cor\": \"verde-musgo\"");
    QByteArray agregadoDesconhecido = bom;
    agregadoDesconhecido.replace("\"agregado\": \"\"", "\"agregado\": \"mediana\"");
    QByteArray imagemQuebrada = bom;
    // This puts a base64 value whose decoded bytes are not an image where the empty picture was.
    imagemQuebrada.replace("\"imagem_base64\": \"\"", "\"imagem_base64\": \"bm8gaW1hZ2U=\"");
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"a colour that is none", corErrada},
        {"an unknown computed field", agregadoDesconhecido},
        {"an embedded picture that is no image", imagemQuebrada},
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
    // The unedited JSON must load, so any refusal below comes from the edit alone.
    ASSERT_NO_THROW(ModeloRelatorio::deJson(bom));
    // If a replaced substring were absent, the variant would equal the good JSON and its case
    // would really test the good template. These three are the cases whose target text is least
    // certain.
    for (const QByteArray& b : {corErrada, agregadoDesconhecido, imagemQuebrada})
        ASSERT_NE(b, bom) << "the case changed nothing";
    for (const auto& c : casos) {
        // An exception of any type other than Erro escapes the catch and fails the test.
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
