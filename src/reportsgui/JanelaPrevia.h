#pragma once

#include "db/Conexao.h"
#include "reports/ModeloRelatorio.h"
#include "reportsgui/Perguntas.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace talvora {

// The preview of a report on real data: its first pages as pictures, zoomed in and out, and the PDF export.
class JanelaPrevia : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaginasMostradas = 20;

    // Renders at once; throws Erro when the report cannot be rendered.
    JanelaPrevia(Conexao& conexao, ModeloRelatorio modelo, QStringList parametros, const QString& titulo,
                 Perguntas& perguntas, QWidget* pai = nullptr);

    int paginasMostradas() const { return paginas_; }
    QString resumo() const { return resumo_->text(); }
    // Asks for a file and writes the whole report there as PDF.
    void exportarPdf();
    // 1: the page at its real size on a 96 dpi screen; from 0.25 to 4.
    void definirZoom(double fator);
    double zoom() const { return zoom_; }
    QSize tamanhoFolha(int pagina) const;

private:
    Conexao& conexao_;
    ModeloRelatorio modelo_;
    QStringList parametros_;
    QString titulo_;
    Perguntas& perguntas_;
    QLabel* resumo_;
    QList<QImage> imagens_;
    QList<QLabel*> folhas_;
    double zoom_ = 1;
    int paginas_ = 0;
};

} // namespace talvora
