#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvora::teste {

// Page `pagina` of a PDF as poppler's pdftoppm draws it, in grey, at `dpi`.
inline QImage paginaRasterizada(const QString& pdf, int pagina, int dpi = 40) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("p"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
             QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) failed on " << pdf.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Compares a rasterised page with the reference image `nome` of tests/reports/referencias: the same size, and
// at most `tolerancia` of the pixels differing by more than a quarter of the grey scale (fonts are smoothed a
// little differently from one poppler or FreeType to another). With TALVORA_GRAVAR_REFERENCIAS=1 in the
// environment it writes the reference instead, for a layout whose change was looked at.
inline void compararComReferencia(const QImage& pagina, const char* nome, double tolerancia = 0.01) {
    const QString caminho = QStringLiteral(TALVORA_REFERENCIAS "/") + QLatin1String(nome);
    if (qEnvironmentVariableIntValue("TALVORA_GRAVAR_REFERENCIAS") == 1) {
        ASSERT_TRUE(pagina.save(caminho)) << caminho.toStdString();
        return;
    }
    const QImage referencia = QImage(caminho).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(referencia.isNull()) << "no reference image " << caminho.toStdString();
    ASSERT_EQ(pagina.size(), referencia.size()) << nome;
    qint64 diferentes = 0;
    for (int y = 0; y < pagina.height(); ++y) {
        const uchar* a = pagina.constScanLine(y);
        const uchar* b = referencia.constScanLine(y);
        for (int x = 0; x < pagina.width(); ++x)
            diferentes += std::abs(int(a[x]) - int(b[x])) > 64;
    }
    const double fracao = double(diferentes) / (double(pagina.width()) * pagina.height());
    EXPECT_LE(fracao, tolerancia) << nome << ": " << diferentes << " pixels differ";
}

} // namespace talvora::teste
