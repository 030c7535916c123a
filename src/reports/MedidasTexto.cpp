#include "reports/MedidasTexto.h"

#include <QTextLayout>

namespace talvora {
namespace {

constexpr double kDpiReferencia = 300;
// Kerning may widen a pair of letters a little beyond the sum of their advances.
constexpr double kFolgaKerning = 1.03;

} // namespace

MedidasTexto::MedidasTexto() : referencia_(8, 8, QImage::Format_RGB32) {
    referencia_.setDotsPerMeterX(qRound(kDpiReferencia / 0.0254));
    referencia_.setDotsPerMeterY(qRound(kDpiReferencia / 0.0254));
}

MedidasTexto::Estilo& MedidasTexto::estilo(const ItemRelatorio& item) {
    // Matching a font and measuring it cost more than drawing the text: once per item for the whole report.
    auto it = estilos_.find(&item);
    if (it == estilos_.end()) {
        QFont f(item.fonte.isEmpty() ? QStringLiteral("DejaVu Sans") : item.fonte);
        f.setPointSizeF(item.fontePt);
        f.setBold(item.negrito);
        f.setItalic(item.italico);
        const QFontMetricsF metricas(f, &referencia_);
        Estilo e{f, metricas, metricas.lineSpacing() * 25.4 / kDpiReferencia, QColor(item.cor), metricas.maxWidth(),
                 {}};
        e.avanco.fill(-1);
        it = estilos_.emplace(&item, std::move(e)).first;
    }
    return it->second;
}

bool MedidasTexto::cabe(Estilo& estilo, const QString& texto, double larguraPx) const {
    // Measuring is most of a short text's cost: one as wide as its widest letter times its length surely fits, and
    // so does one whose letters' advances add up to less (with room for kerning). Other texts are shaped.
    if (texto.size() * estilo.letraMaisLarga <= larguraPx)
        return true;
    double soma = 0;
    for (const QChar c : texto) {
        if (c.unicode() > 0xff)
            return false;
        double& avanco = estilo.avanco[c.unicode()];
        if (avanco < 0)
            avanco = estilo.metricas.horizontalAdvance(c);
        soma += avanco;
    }
    return soma * kFolgaKerning <= larguraPx;
}

QStringList MedidasTexto::linhas(const ItemRelatorio& item, const QString& texto) {
    const double larguraPx = item.largura * kDpiReferencia / 25.4;
    Estilo& e = estilo(item);
    if (!item.quebrarLinhas) {
        if (cabe(e, texto, larguraPx))
            return {texto};
        return {e.metricas.elidedText(texto, Qt::ElideRight, larguraPx)};
    }
    QString emLinhas = texto;
    emLinhas.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(emLinhas, e.fonte, &referencia_);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    QStringList linhas;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(larguraPx);
        linhas << emLinhas.mid(l.textStart(), l.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return linhas;
}

} // namespace talvora
