#include "reports/RenderizadorRelatorio.h"

#include "comum/Erro.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace talvora {
namespace {

QList<const BandaRelatorio*> bandas(const ModeloRelatorio& m) {
    return {&m.cabecalho, &m.detalhe, &m.rodape};
}

Qt::Alignment alinhamento(ItemRelatorio::Alinhamento a) {
    switch (a) {
    case ItemRelatorio::Alinhamento::Centro:
        return Qt::AlignHCenter;
    case ItemRelatorio::Alinhamento::Direita:
        return Qt::AlignRight;
    case ItemRelatorio::Alinhamento::Esquerda:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

RenderizadorRelatorio::RenderizadorRelatorio(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros)
    : conexao_(conexao), modelo_(std::move(modelo)), parametros_(std::move(parametros)) {}

void RenderizadorRelatorio::preparar() {
    if (!modelo_.consulta.trimmed().isEmpty()) {
        // Only the parameters the query names are bound: a bound name without its placeholder is an error.
        Parametros valores;
        static const QRegularExpression kParametro(QStringLiteral(":Parameter([1-3])\\b"));
        for (auto it = kParametro.globalMatch(modelo_.consulta); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString nome = QStringLiteral("Parameter") + m.captured(1);
            if (std::none_of(valores.begin(), valores.end(), [&](const auto& v) { return v.first == nome; }))
                valores.emplace_back(nome, parametros_.value(m.captured(1).toInt() - 1));
        }
        leitura_.emplace(conexao_, modelo_.consulta, valores);
        colunas_ = leitura_->consulta().record();
        temLinha_ = leitura_->consulta().next();
    }
    for (const BandaRelatorio* banda : bandas(modelo_))
        for (const ItemRelatorio& item : banda->itens) {
            if (item.tipo != ItemRelatorio::Tipo::Linha && !item.campo.isEmpty() && colunas_.indexOf(item.campo) < 0)
                throw Erro(QStringLiteral("o campo \"%1\" não está na consulta").arg(item.campo));
            if (item.tipo == ItemRelatorio::Tipo::Imagem && item.campo.isEmpty() &&
                !imagensArquivo_.contains(item.arquivo)) {
                const QImage imagem(item.arquivo);
                if (imagem.isNull())
                    throw Erro(QStringLiteral("imagem não encontrada ou ilegível: \"%1\"").arg(item.arquivo));
                imagensArquivo_.insert(item.arquivo, imagem);
            }
        }
}

int RenderizadorRelatorio::desenhar(DestinoPaginas& destino, int limitePaginas) {
    const double topo = ModeloRelatorio::kMargemMm;
    const double inicioDetalhe = topo + modelo_.cabecalho.altura;
    const double fimDetalhe = ModeloRelatorio::kAlturaPaginaMm - ModeloRelatorio::kMargemMm - modelo_.rodape.altura;
    QSqlQuery* consulta = leitura_ ? &leitura_->consulta() : nullptr;
    bool temLinha = consulta && temLinha_;
    QSqlRecord linha = temLinha ? consulta->record() : colunas_;
    int pagina = 0;
    cortado_ = false;
    while (true) {
        if (++pagina > 1)
            destino.novaPagina();
        QPainter& p = destino.pintor();
        pxPorMm_ = p.device()->logicalDpiX() / 25.4;
        desenharBanda(p, modelo_.cabecalho, topo, linha, pagina);
        double y = inicioDetalhe;
        // The footer shows the page's last row: the next one is already read when the page ends.
        QSqlRecord ultima = linha;
        // At least one row per page, so a detail taller than the space left cannot stall the report.
        while (temLinha && (y == inicioDetalhe || y + modelo_.detalhe.altura <= fimDetalhe + 1e-6)) {
            desenharBanda(p, modelo_.detalhe, y, linha, pagina);
            y += modelo_.detalhe.altura;
            ultima = linha;
            temLinha = consulta->next();
            if (temLinha)
                linha = consulta->record();
        }
        desenharBanda(p, modelo_.rodape, fimDetalhe, ultima, pagina);
        if (!temLinha)
            return pagina;
        if (limitePaginas > 0 && pagina >= limitePaginas) {
            cortado_ = true;
            return pagina;
        }
    }
}

const QFont& RenderizadorRelatorio::fonte(const ItemRelatorio& item) {
    // Matching a font costs more than drawing the text: one per size and weight for the whole report.
    const QString chave = QStringLiteral("%1/%2").arg(item.fontePt).arg(item.negrito);
    auto it = fontes_.find(chave);
    if (it == fontes_.end()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(item.fontePt);
        f.setBold(item.negrito);
        it = fontes_.insert(chave, f);
    }
    return *it;
}

void RenderizadorRelatorio::desenharBanda(QPainter& p, const BandaRelatorio& banda, double topoMm,
                                          const QSqlRecord& linha, int pagina) {
    if (banda.altura <= 0)
        return;
    for (const ItemRelatorio& item : banda.itens)
        desenharItem(p, item, topoMm, linha, pagina);
}

void RenderizadorRelatorio::desenharItem(QPainter& p, const ItemRelatorio& item, double topoMm, const QSqlRecord& linha,
                                         int pagina) {
    const double k = pxPorMm_;
    const QRectF area((ModeloRelatorio::kMargemMm + item.x) * k, (topoMm + item.y) * k, item.largura * k,
                      item.altura * k);
    switch (item.tipo) {
    case ItemRelatorio::Tipo::Texto: {
        p.setFont(fonte(item));
        p.setPen(Qt::black);
        QString texto = item.campo.isEmpty() ? item.texto : linha.value(item.campo).toString();
        if (item.campo.isEmpty())
            texto.replace(QStringLiteral("<PAGINA>"), QString::number(pagina));
        p.drawText(area, int(alinhamento(item.alinhamento) | Qt::AlignVCenter), texto);
        break;
    }
    case ItemRelatorio::Tipo::Linha:
        p.setPen(QPen(Qt::black, item.espessura * k));
        p.drawLine(area.topLeft(), area.bottomRight());
        break;
    case ItemRelatorio::Tipo::Imagem: {
        // A row without a picture leaves the place empty; a fixed image file was checked by preparar.
        const QImage imagem = item.campo.isEmpty() ? imagensArquivo_.value(item.arquivo)
                                                   : QImage::fromData(linha.value(item.campo).toByteArray());
        if (!imagem.isNull()) {
            const QSizeF tamanho = QSizeF(imagem.size()).scaled(area.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(area.topLeft(), tamanho), imagem);
        }
        break;
    }
    }
}

} // namespace talvora
