/*
 * Reads and writes a report template as JSON. paraJson writes the page, every band and every
 * group, together with the current version. deJson checks the format name and version, then reads
 * the page, the bands and the groups through small helpers. Each helper takes an absent key as its
 * default and throws Erro for a wrong type, an out-of-range number or an unknown name. The name
 * tables turn each enum value into its JSON text and back. A last check requires the fixed bands
 * to fit on one page.
 */
#include "reports/ModeloRelatorio.h"

#include "comum/Erro.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvora {
namespace {

// Written into every template and compared exactly on reading; a document with any other "formato"
// is refused.
const QString kFormato = QStringLiteral("voduda-talvora-relatorio");
// Version 2 added the page, the title, group, item lines and summary bands, and the item settings after
// `alinhamento`; a version 1 template reads as an A4 report with only a page header, detail and page footer.
constexpr int kVersao = 2;

// Pairs an enum value with its JSON name. Each table below lists every value of its enum once, so
// nomeDe and valorDe turn a value into its name and back.
template <typename E> struct Nome {
    E valor;
    const char* nome;
};
const Nome<ItemRelatorio::Tipo> kTipos[] = {{ItemRelatorio::Tipo::Texto, "texto"},
                                            {ItemRelatorio::Tipo::Linha, "linha"},
                                            {ItemRelatorio::Tipo::Imagem, "imagem"},
                                            {ItemRelatorio::Tipo::Caixa, "caixa"},
                                            {ItemRelatorio::Tipo::QrCode, "qrcode"}};
const Nome<ItemRelatorio::Alinhamento> kAlinhamentos[] = {{ItemRelatorio::Alinhamento::Esquerda, "esquerda"},
                                                          {ItemRelatorio::Alinhamento::Centro, "centro"},
                                                          {ItemRelatorio::Alinhamento::Direita, "direita"}};
// Nenhum has the empty name, so it is written as "" and reads back through valorDe's default.
const Nome<ItemRelatorio::Agregado> kAgregados[] = {
    {ItemRelatorio::Agregado::Nenhum, ""},           {ItemRelatorio::Agregado::Soma, "soma"},
    {ItemRelatorio::Agregado::Contagem, "contagem"}, {ItemRelatorio::Agregado::Media, "media"},
    {ItemRelatorio::Agregado::Minimo, "minimo"},     {ItemRelatorio::Agregado::Maximo, "maximo"}};
const Nome<ItemRelatorio::Escopo> kEscopos[] = {{ItemRelatorio::Escopo::Relatorio, "relatorio"},
                                                {ItemRelatorio::Escopo::Grupo, "grupo"}};

[[noreturn]] void naoSuportado(const QString& motivo) {
    throw Erro(QStringLiteral("formato não suportado: ") + motivo);
}

// An absent key gives padrao, which is not checked against the range. A present key must be a JSON
// number from minimo to maximo, both ends included, or reading stops with Erro.
double numero(const QJsonObject& o, const char* nome, double padrao, double minimo, double maximo) {
    const QJsonValue v = o.value(QLatin1String(nome));
    if (v.isUndefined())
        return padrao;
    if (!v.isDouble() || v.toDouble() < minimo || v.toDouble() > maximo)
        naoSuportado(
            QStringLiteral("\"%1\" deve ser um número de %2 a %3").arg(QLatin1String(nome)).arg(minimo).arg(maximo));
    return v.toDouble();
}

// An absent key reads as empty text. A present key that is not a string, JSON null included,
// throws.
QString texto(const QJsonObject& o, const char* nome) {
    const QJsonValue v = o.value(QLatin1String(nome));
    if (!v.isUndefined() && !v.isString())
        naoSuportado(QStringLiteral("\"%1\" deve ser um texto").arg(QLatin1String(nome)));
    return v.toString();
}

// A value missing from the table would be written as the empty name.
template <typename E, size_t N> const char* nomeDe(const Nome<E> (&nomes)[N], E valor) {
    for (const Nome<E>& n : nomes)
        if (n.valor == valor)
            return n.nome;
    return "";
}

// The named value of `o[chave]`; absent or empty: `padrao`.
template <typename E, size_t N>
E valorDe(const Nome<E> (&nomes)[N], const QJsonObject& o, const char* chave, E padrao) {
    // An unknown non-empty name throws and quotes the key and the name, for example "tipo" with
    // "circulo".
    const QString nome = texto(o, chave);
    if (nome.isEmpty())
        return padrao;
    for (const Nome<E>& n : nomes)
        if (nome == QLatin1String(n.nome))
            return n.valor;
    naoSuportado(QStringLiteral("\"%1\" desconhecido: \"%2\"").arg(QLatin1String(chave), nome));
}

// An empty or absent colour gives padrao. Any other text must be a name QColor accepts, such as
// "#1a2b3c".
QString cor(const QJsonObject& o, const char* nome, const QString& padrao) {
    const QString c = texto(o, nome);
    if (!c.isEmpty() && !QColor::isValidColorName(c))
        naoSuportado(QStringLiteral("\"%1\" não é uma cor: \"%2\"").arg(QLatin1String(nome), c));
    return c.isEmpty() ? padrao : c;
}

// Writes only the keys that matter for the item's kind. Lines and boxes stop after their geometry,
// colour, thickness and fill. Images add the field, the file and the picture. QR codes add the
// field and the text. Texts add every font, format and aggregate setting. itemDeJson gives the
// left-out keys their defaults.
QJsonObject itemJson(const ItemRelatorio& i) {
    using T = ItemRelatorio::Tipo;
    QJsonObject o;
    o[QStringLiteral("tipo")] = QLatin1String(nomeDe(kTipos, i.tipo));
    o[QStringLiteral("x_mm")] = i.x;
    o[QStringLiteral("y_mm")] = i.y;
    o[QStringLiteral("largura_mm")] = i.largura;
    o[QStringLiteral("altura_mm")] = i.altura;
    o[QStringLiteral("cor")] = i.cor;
    if (i.tipo == T::Linha || i.tipo == T::Caixa)
        o[QStringLiteral("espessura_mm")] = i.espessura;
    if (i.tipo == T::Caixa || i.tipo == T::Texto)
        o[QStringLiteral("fundo")] = i.fundo;
    if (i.tipo == T::Linha || i.tipo == T::Caixa)
        return o;
    o[QStringLiteral("campo")] = i.campo;
    if (i.tipo == T::Imagem) {
        o[QStringLiteral("arquivo")] = i.arquivo;
        // An empty picture is written as an empty string, which itemDeJson skips.
        o[QStringLiteral("imagem_base64")] = QString::fromLatin1(i.imagem.toBase64());
        return o;
    }
    o[QStringLiteral("texto")] = i.texto;
    if (i.tipo == T::QrCode)
        return o;
    o[QStringLiteral("fonte")] = i.fonte;
    o[QStringLiteral("fonte_pt")] = i.fontePt;
    o[QStringLiteral("negrito")] = i.negrito;
    o[QStringLiteral("italico")] = i.italico;
    o[QStringLiteral("alinhamento")] = QLatin1String(nomeDe(kAlinhamentos, i.alinhamento));
    o[QStringLiteral("formato")] = i.formato;
    o[QStringLiteral("quebrar_linhas")] = i.quebrarLinhas;
    o[QStringLiteral("agregado")] = QLatin1String(nomeDe(kAgregados, i.agregado));
    o[QStringLiteral("escopo")] = QLatin1String(nomeDe(kEscopos, i.escopo));
    return o;
}

ItemRelatorio itemDeJson(const QJsonValue& v) {
    if (!v.isObject())
        naoSuportado(QStringLiteral("item que não é um objeto"));
    const QJsonObject o = v.toObject();
    ItemRelatorio i;
    // Checked before valorDe, which would read an empty "tipo" as Texto; an item with no kind is
    // refused instead.
    if (texto(o, "tipo").isEmpty())
        naoSuportado(QStringLiteral("item sem \"tipo\""));
    i.tipo = valorDe(kTipos, o, "tipo", i.tipo);
    // x and y default to 0. Width, height, thickness and font size default to the struct's own
    // values: 40, 5, 0.3 and 10.
    i.x = numero(o, "x_mm", 0, -1000, 1000);
    i.y = numero(o, "y_mm", 0, -1000, 1000);
    i.largura = numero(o, "largura_mm", i.largura, -1000, 1000);
    i.altura = numero(o, "altura_mm", i.altura, -1000, 1000);
    i.espessura = numero(o, "espessura_mm", i.espessura, 0, 20);
    i.texto = texto(o, "texto");
    i.campo = texto(o, "campo");
    i.arquivo = texto(o, "arquivo");
    const QString base64 = texto(o, "imagem_base64");
    if (!base64.isEmpty()) {
        // Decoding stops at any character outside base64 and gives no value. The decoded bytes
        // must also load as an image, so a broken picture is refused when the template is read.
        const auto imagem = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!imagem || QImage::fromData(*imagem).isNull())
            naoSuportado(QStringLiteral("\"imagem_base64\" não é uma imagem PNG ou JPEG em base64"));
        i.imagem = *imagem;
    }
    i.fonte = texto(o, "fonte");
    i.fontePt = numero(o, "fonte_pt", i.fontePt, 1, 200);
    // A missing or non-boolean key reads as false.
    i.negrito = o.value(QStringLiteral("negrito")).toBool();
    i.italico = o.value(QStringLiteral("italico")).toBool();
    i.alinhamento = valorDe(kAlinhamentos, o, "alinhamento", i.alinhamento);
    i.formato = texto(o, "formato");
    i.quebrarLinhas = o.value(QStringLiteral("quebrar_linhas")).toBool();
    i.agregado = valorDe(kAgregados, o, "agregado", i.agregado);
    i.escopo = valorDe(kEscopos, o, "escopo", i.escopo);
    i.cor = cor(o, "cor", i.cor);
    // The fill defaults to none (empty text), while the text colour keeps its black default.
    i.fundo = cor(o, "fundo", QString());
    return i;
}

QJsonObject bandaJson(const BandaRelatorio& b) {
    QJsonArray itens;
    for (const ItemRelatorio& i : b.itens)
        itens.append(itemJson(i));
    return QJsonObject{{QStringLiteral("altura_mm"), b.altura}, {QStringLiteral("itens"), itens}};
}

// `obrigatoria`: version 1 named its three bands always; a later band may be left out.
BandaRelatorio bandaDeJson(const QJsonObject& bandas, const char* nome, bool obrigatoria) {
    const QJsonValue v = bandas.value(QLatin1String(nome));
    // An optional band that is absent becomes a band of height 0, which leaves it out. A required
    // band that is absent, or any band that is not an object, throws.
    if (v.isUndefined() && !obrigatoria)
        return {};
    if (!v.isObject())
        naoSuportado(QStringLiteral("falta a banda \"%1\"").arg(QLatin1String(nome)));
    const QJsonObject o = v.toObject();
    BandaRelatorio b;
    // The height defaults to 0 and may be at most 5000 mm.
    b.altura = numero(o, "altura_mm", 0, 0, 5000);
    if (!o.value(QStringLiteral("itens")).isArray())
        naoSuportado(QStringLiteral("a banda \"%1\" não tem a lista \"itens\"").arg(QLatin1String(nome)));
    for (const QJsonValue& item : o.value(QStringLiteral("itens")).toArray())
        b.itens << itemDeJson(item);
    return b;
}

void lerPagina(const QJsonObject& raiz, ModeloRelatorio& m) {
    // A missing "pagina" reads as an empty object, so a version 1 template keeps the A4 defaults.
    const QJsonObject p = raiz.value(QStringLiteral("pagina")).toObject();
    m.larguraPaginaMm = numero(p, "largura_mm", m.larguraPaginaMm, 20, 2000);
    m.alturaPaginaMm = numero(p, "altura_mm", m.alturaPaginaMm, 0, 5000);
    m.margemMm = numero(p, "margem_mm", m.margemMm, 0, 50);
    // Only a height of exactly 0 makes a roll. Any height above 0 and below 20 mm is refused.
    if (!m.rolo() && m.alturaPaginaMm < 20)
        naoSuportado(QStringLiteral("página de %1 mm de altura").arg(m.alturaPaginaMm));
    // For example, a 58 mm roll with 29 mm margins leaves no width and is refused; 6.35 mm margins
    // would leave 45.3 mm.
    if (2 * m.margemMm >= m.larguraPaginaMm)
        naoSuportado(QStringLiteral("as margens não deixam lugar na página"));
}

} // namespace

// Esquerda, and any value the switch does not list, fall through to AlignLeft.
Qt::Alignment ItemRelatorio::alinhamentoQt() const {
    switch (alinhamento) {
    case Alinhamento::Centro:
        return Qt::AlignHCenter;
    case Alinhamento::Direita:
        return Qt::AlignRight;
    case Alinhamento::Esquerda:
        break;
    }
    return Qt::AlignLeft;
}

QByteArray ModeloRelatorio::paraJson() const {
    QJsonArray gruposJson;
    for (const GrupoRelatorio& g : grupos)
        gruposJson.append(QJsonObject{{QStringLiteral("campo"), g.campo},
                                      {QStringLiteral("cabecalho"), bandaJson(g.cabecalho)},
                                      {QStringLiteral("rodape"), bandaJson(g.rodape)},
                                      {QStringLiteral("repetir_cabecalho"), g.repetirCabecalho}});
    // Writes all six bands and every group, even those of height 0, with the current version, so a
    // saved template always reads as version 2.
    const QJsonObject raiz{
        {QStringLiteral("formato"), kFormato},
        {QStringLiteral("versao"), kVersao},
        {QStringLiteral("consulta"), consulta},
        {QStringLiteral("consulta_itens"), consultaItens},
        {QStringLiteral("pagina"), QJsonObject{{QStringLiteral("largura_mm"), larguraPaginaMm},
                                               {QStringLiteral("altura_mm"), alturaPaginaMm},
                                               {QStringLiteral("margem_mm"), margemMm}}},
        {QStringLiteral("bandas"), QJsonObject{{QStringLiteral("titulo"), bandaJson(titulo)},
                                               {QStringLiteral("cabecalho"), bandaJson(cabecalho)},
                                               {QStringLiteral("detalhe"), bandaJson(detalhe)},
                                               {QStringLiteral("linhas_itens"), bandaJson(linhasItens)},
                                               {QStringLiteral("resumo"), bandaJson(resumo)},
                                               {QStringLiteral("rodape"), bandaJson(rodape)}}},
        {QStringLiteral("grupos"), gruposJson},
    };
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

ModeloRelatorio ModeloRelatorio::deJson(const QByteArray& bytes) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &erro);
    // The message names the parser's error and its byte offset.
    if (erro.error != QJsonParseError::NoError)
        naoSuportado(QStringLiteral("não é um modelo de relatório deste sistema (%1 na posição %2)")
                         .arg(erro.errorString())
                         .arg(erro.offset));
    // A document that is not an object, such as a JSON array, gives an empty object, which then
    // fails the format check.
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("formato")).toString() != kFormato)
        naoSuportado(QStringLiteral("não é um modelo de relatório deste sistema"));
    // A missing or non-numeric version reads as 0 and is refused; the message shows the value as
    // it was written.
    const int versao = raiz.value(QStringLiteral("versao")).toInt();
    if (versao < 1 || versao > kVersao)
        naoSuportado(
            QStringLiteral("versão %1 do modelo").arg(raiz.value(QStringLiteral("versao")).toVariant().toString()));
    ModeloRelatorio m;
    m.consulta = texto(raiz, "consulta");
    m.consultaItens = texto(raiz, "consulta_itens");
    lerPagina(raiz, m);
    const QJsonObject bandas = raiz.value(QStringLiteral("bandas")).toObject();
    // Version 1 requires the page header and footer as well as the detail. Later versions require
    // only the detail. The title, item lines and summary are optional in every version.
    const bool v1 = versao == 1;
    m.titulo = bandaDeJson(bandas, "titulo", false);
    m.cabecalho = bandaDeJson(bandas, "cabecalho", v1);
    m.detalhe = bandaDeJson(bandas, "detalhe", true);
    m.linhasItens = bandaDeJson(bandas, "linhas_itens", false);
    m.resumo = bandaDeJson(bandas, "resumo", false);
    m.rodape = bandaDeJson(bandas, "rodape", v1);
    // A missing "grupos" reads as no groups. Each group needs a non-blank field and both of its
    // bands.
    for (const QJsonValue& g : raiz.value(QStringLiteral("grupos")).toArray()) {
        const QJsonObject o = g.toObject();
        GrupoRelatorio grupo{texto(o, "campo"), bandaDeJson(o, "cabecalho", true), bandaDeJson(o, "rodape", true),
                             o.value(QStringLiteral("repetir_cabecalho")).toBool()};
        if (grupo.campo.trimmed().isEmpty())
            naoSuportado(QStringLiteral("grupo sem \"campo\""));
        m.grupos << grupo;
    }
    // Every page holds its header, its footer and at least one row.
    if (!m.rolo() && m.cabecalho.altura + m.detalhe.altura + m.rodape.altura > m.alturaPaginaMm - 2 * m.margemMm)
        naoSuportado(v1 ? QStringLiteral("as bandas não cabem numa página A4")
                        : QStringLiteral("as bandas não cabem numa página de %1 mm").arg(m.alturaPaginaMm));
    // Returned only after the fit check. On A4 with 6.35 mm margins, the page header, detail and
    // page footer together may take at most 284.3 mm; a roll skips the check.
    return m;
}

} // namespace talvora
