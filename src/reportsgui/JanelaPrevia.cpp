/*
 * Shows a report's preview window. The constructor renders the pages once at 192 dpi, keeps the
 * images, and creates one label per page in a scrolled column. definirZoom only rescales those
 * stored images into the labels, so zooming never renders again. exportarPdf goes back to the
 * connection and template and writes a separate PDF through gerarPdf.
 */
#include "reportsgui/JanelaPrevia.h"

#include "comum/Erro.h"
#include "reports/PreviaRelatorio.h"
#include "reports/RelatorioPdf.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvora {

JanelaPrevia::JanelaPrevia(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros, const QString& titulo,
                           Perguntas& perguntas, QWidget* pai)
    : QWidget(pai, Qt::Window), conexao_(conexao), modelo_(std::move(modelo)), parametros_(std::move(parametros)),
      titulo_(titulo), perguntas_(perguntas), resumo_(new QLabel(this)) {
    // Drawn at twice the screen's resolution, so zooming in stays sharp.
    const PreviaRelatorio previa = PreviaRelatorio::gerar(conexao_, modelo_, parametros_, kPaginasMostradas, 192);
    imagens_ = previa.paginas;
    // The summary counts the pages actually rendered, not the report's full length.
    paginas_ = int(previa.paginas.size());
    setWindowTitle(QStringLiteral("Visualizar - ") + titulo_);
    resumo_->setText(previa.cortada
                         ? QStringLiteral("As primeiras %1 páginas (exporte o PDF para ver todas)").arg(paginas_)
                         : QStringLiteral("%1 página(s)").arg(paginas_));
    auto* exportar = new QPushButton(QStringLiteral("Exportar PDF..."), this);
    exportar->setObjectName(QStringLiteral("exportarPdf"));
    connect(exportar, &QPushButton::clicked, this, &JanelaPrevia::exportarPdf);

    auto* folhas = new QWidget;
    auto* colunas = new QVBoxLayout(folhas);
    for (qsizetype i = 0; i < imagens_.size(); ++i) {
        auto* folha = new QLabel;
        folha->setFrameShape(QFrame::Box);
        colunas->addWidget(folha, 0, Qt::AlignHCenter);
        folhas_ << folha;
    }
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(folhas);
    rolagem->setBackgroundRole(QPalette::Dark);

    auto* barra = new QHBoxLayout;
    barra->addWidget(resumo_, 1);
    for (const auto& [texto, fator] : {std::pair{"−", 0.8}, std::pair{"100%", 0.0}, std::pair{"+", 1.25}}) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        // A factor of 0 stands for the "100%" button and resets to 1; the others multiply the
        // current zoom, e.g. 1 → 1.25 → 1.5625. definirZoom then clamps the result.
        connect(b, &QPushButton::clicked, this, [this, f = fator] { definirZoom(f == 0 ? 1 : zoom_ * f); });
        barra->addWidget(b);
    }
    barra->addWidget(exportar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(rolagem, 1);
    resize(880, 760);
    // The labels stay empty until this first call fills them.
    definirZoom(1);
}

void JanelaPrevia::definirZoom(double fator) {
    // Keeps the zoom between 0.25 and 4, so repeated "+" presses stop at 4.
    zoom_ = std::clamp(fator, 0.25, 4.0);
    for (qsizetype i = 0; i < folhas_.size(); ++i) {
        const QImage& pagina = imagens_[i];
        folhas_[i]->setPixmap(QPixmap::fromImage(
            pagina.scaled(pagina.size() * zoom_ / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        folhas_[i]->adjustSize();
    }
    if (!folhas_.isEmpty())
        folhas_[0]->parentWidget()->adjustSize();
}

QSize JanelaPrevia::tamanhoFolha(int pagina) const {
    // value() returns null for an index out of range, so an unknown page gives an empty QSize
    // instead of failing.
    return folhas_.value(pagina) ? folhas_[pagina]->pixmap().size() : QSize();
}

void JanelaPrevia::exportarPdf() {
    const std::optional<QString> arquivo = perguntas_.arquivoSalvar(
        this, QStringLiteral("Exportar PDF"), titulo_ + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    // A cancelled file dialog writes nothing.
    if (!arquivo)
        return;
    try {
        gerarPdf(conexao_, modelo_, parametros_, *arquivo, titulo_);
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
}

} // namespace talvora
