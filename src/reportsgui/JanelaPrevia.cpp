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
    const PreviaRelatorio previa = PreviaRelatorio::gerar(conexao_, modelo_, parametros_, kPaginasMostradas);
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
    for (const QImage& pagina : previa.paginas) {
        auto* folha = new QLabel;
        folha->setPixmap(QPixmap::fromImage(pagina));
        folha->setFrameShape(QFrame::Box);
        colunas->addWidget(folha, 0, Qt::AlignHCenter);
    }
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(folhas);
    rolagem->setBackgroundRole(QPalette::Dark);

    auto* barra = new QHBoxLayout;
    barra->addWidget(resumo_, 1);
    barra->addWidget(exportar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(rolagem, 1);
    resize(880, 760);
}

void JanelaPrevia::exportarPdf() {
    const std::optional<QString> arquivo = perguntas_.arquivoSalvar(
        this, QStringLiteral("Exportar PDF"), titulo_ + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!arquivo)
        return;
    try {
        gerarPdf(conexao_, modelo_, parametros_, *arquivo, titulo_);
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
}

} // namespace talvora
