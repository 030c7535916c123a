#include "reports/ModeloRelatorio.h"

#include "comum/Erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvora {
namespace {

const QString kFormato = QStringLiteral("voduda-talvora-relatorio");
constexpr int kVersao = 1;

struct NomeTipo {
    ItemRelatorio::Tipo tipo;
    const char* nome;
};
const NomeTipo kTipos[] = {{ItemRelatorio::Tipo::Texto, "texto"},
                           {ItemRelatorio::Tipo::Linha, "linha"},
                           {ItemRelatorio::Tipo::Imagem, "imagem"}};
struct NomeAlinhamento {
    ItemRelatorio::Alinhamento alinhamento;
    const char* nome;
};
const NomeAlinhamento kAlinhamentos[] = {{ItemRelatorio::Alinhamento::Esquerda, "esquerda"},
                                         {ItemRelatorio::Alinhamento::Centro, "centro"},
                                         {ItemRelatorio::Alinhamento::Direita, "direita"}};

[[noreturn]] void naoSuportado(const QString& motivo) {
    throw Erro(QStringLiteral("formato não suportado: ") + motivo);
}

double numero(const QJsonObject& o, const char* nome, double padrao, double minimo, double maximo) {
    const QJsonValue v = o.value(QLatin1String(nome));
    if (v.isUndefined())
        return padrao;
    if (!v.isDouble() || v.toDouble() < minimo || v.toDouble() > maximo)
        naoSuportado(
            QStringLiteral("\"%1\" deve ser um número de %2 a %3").arg(QLatin1String(nome)).arg(minimo).arg(maximo));
    return v.toDouble();
}

QString texto(const QJsonObject& o, const char* nome) {
    const QJsonValue v = o.value(QLatin1String(nome));
    if (!v.isUndefined() && !v.isString())
        naoSuportado(QStringLiteral("\"%1\" deve ser um texto").arg(QLatin1String(nome)));
    return v.toString();
}

QJsonObject itemJson(const ItemRelatorio& i) {
    QJsonObject o;
    for (const NomeTipo& t : kTipos)
        if (t.tipo == i.tipo)
            o[QStringLiteral("tipo")] = QLatin1String(t.nome);
    o[QStringLiteral("x_mm")] = i.x;
    o[QStringLiteral("y_mm")] = i.y;
    o[QStringLiteral("largura_mm")] = i.largura;
    o[QStringLiteral("altura_mm")] = i.altura;
    if (i.tipo == ItemRelatorio::Tipo::Linha) {
        o[QStringLiteral("espessura_mm")] = i.espessura;
        return o;
    }
    o[QStringLiteral("campo")] = i.campo;
    if (i.tipo == ItemRelatorio::Tipo::Imagem) {
        o[QStringLiteral("arquivo")] = i.arquivo;
        return o;
    }
    o[QStringLiteral("texto")] = i.texto;
    o[QStringLiteral("fonte_pt")] = i.fontePt;
    o[QStringLiteral("negrito")] = i.negrito;
    for (const NomeAlinhamento& a : kAlinhamentos)
        if (a.alinhamento == i.alinhamento)
            o[QStringLiteral("alinhamento")] = QLatin1String(a.nome);
    return o;
}

ItemRelatorio itemDeJson(const QJsonValue& v) {
    if (!v.isObject())
        naoSuportado(QStringLiteral("item que não é um objeto"));
    const QJsonObject o = v.toObject();
    ItemRelatorio i;
    const QString tipo = texto(o, "tipo");
    const auto t = std::find_if(std::begin(kTipos), std::end(kTipos),
                                [&](const NomeTipo& n) { return tipo == QLatin1String(n.nome); });
    if (t == std::end(kTipos))
        naoSuportado(QStringLiteral("tipo de item desconhecido \"%1\"").arg(tipo));
    i.tipo = t->tipo;
    i.x = numero(o, "x_mm", 0, -1000, 1000);
    i.y = numero(o, "y_mm", 0, -1000, 1000);
    i.largura = numero(o, "largura_mm", i.largura, -1000, 1000);
    i.altura = numero(o, "altura_mm", i.altura, -1000, 1000);
    i.espessura = numero(o, "espessura_mm", i.espessura, 0, 20);
    i.texto = texto(o, "texto");
    i.campo = texto(o, "campo");
    i.arquivo = texto(o, "arquivo");
    i.fontePt = numero(o, "fonte_pt", i.fontePt, 1, 200);
    i.negrito = o.value(QStringLiteral("negrito")).toBool();
    const QString alinhamento = texto(o, "alinhamento");
    if (!alinhamento.isEmpty()) {
        const auto a = std::find_if(std::begin(kAlinhamentos), std::end(kAlinhamentos),
                                    [&](const NomeAlinhamento& n) { return alinhamento == QLatin1String(n.nome); });
        if (a == std::end(kAlinhamentos))
            naoSuportado(QStringLiteral("alinhamento desconhecido \"%1\"").arg(alinhamento));
        i.alinhamento = a->alinhamento;
    }
    return i;
}

QJsonObject bandaJson(const BandaRelatorio& b) {
    QJsonArray itens;
    for (const ItemRelatorio& i : b.itens)
        itens.append(itemJson(i));
    return QJsonObject{{QStringLiteral("altura_mm"), b.altura}, {QStringLiteral("itens"), itens}};
}

BandaRelatorio bandaDeJson(const QJsonObject& bandas, const char* nome) {
    const QJsonValue v = bandas.value(QLatin1String(nome));
    if (!v.isObject())
        naoSuportado(QStringLiteral("falta a banda \"%1\"").arg(QLatin1String(nome)));
    const QJsonObject o = v.toObject();
    BandaRelatorio b;
    b.altura = numero(o, "altura_mm", 0, 0, ModeloRelatorio::kAlturaPaginaMm - 2 * ModeloRelatorio::kMargemMm);
    if (!o.value(QStringLiteral("itens")).isArray())
        naoSuportado(QStringLiteral("a banda \"%1\" não tem a lista \"itens\"").arg(QLatin1String(nome)));
    for (const QJsonValue& item : o.value(QStringLiteral("itens")).toArray())
        b.itens << itemDeJson(item);
    return b;
}

} // namespace

QByteArray ModeloRelatorio::paraJson() const {
    const QJsonObject raiz{
        {QStringLiteral("formato"), kFormato},
        {QStringLiteral("versao"), kVersao},
        {QStringLiteral("consulta"), consulta},
        {QStringLiteral("bandas"), QJsonObject{{QStringLiteral("cabecalho"), bandaJson(cabecalho)},
                                               {QStringLiteral("detalhe"), bandaJson(detalhe)},
                                               {QStringLiteral("rodape"), bandaJson(rodape)}}},
    };
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

ModeloRelatorio ModeloRelatorio::deJson(const QByteArray& bytes) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &erro);
    if (erro.error != QJsonParseError::NoError)
        naoSuportado(QStringLiteral("não é um modelo de relatório deste sistema (%1 na posição %2)")
                         .arg(erro.errorString())
                         .arg(erro.offset));
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("formato")).toString() != kFormato)
        naoSuportado(QStringLiteral("não é um modelo de relatório deste sistema"));
    if (raiz.value(QStringLiteral("versao")).toInt() != kVersao)
        naoSuportado(
            QStringLiteral("versão %1 do modelo").arg(raiz.value(QStringLiteral("versao")).toVariant().toString()));
    ModeloRelatorio m;
    m.consulta = texto(raiz, "consulta");
    const QJsonObject bandas = raiz.value(QStringLiteral("bandas")).toObject();
    m.cabecalho = bandaDeJson(bandas, "cabecalho");
    m.detalhe = bandaDeJson(bandas, "detalhe");
    m.rodape = bandaDeJson(bandas, "rodape");
    if (m.cabecalho.altura + m.detalhe.altura + m.rodape.altura > kAlturaPaginaMm - 2 * kMargemMm)
        naoSuportado(QStringLiteral("as bandas não cabem numa página A4"));
    return m;
}

} // namespace talvora
