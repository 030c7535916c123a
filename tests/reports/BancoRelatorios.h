#pragma once

#include "reports/ModeloRelatorio.h"
#include "reports/PreparacaoRepositorio.h"
#include "support/InstalacaoTemporaria.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvora::teste {

// An embedded installation with the report repository, as after the first Ctrl+R.
struct BancoRelatorios {
    InstalacaoTemporaria inst;
    QTemporaryDir pasta;

    BancoRelatorios() { prepararRepositorioRelatorios(inst.conexao); }
};

// A sale receipt: the sale's customer and items in the header, one detail row per query row, a page footer.
inline ModeloRelatorio modeloRecibo(const QString& consulta) {
    ModeloRelatorio m;
    m.consulta = consulta;
    m.cabecalho.altura = 20;
    ItemRelatorio titulo;
    titulo.texto = QStringLiteral("Recibo de venda");
    titulo.fontePt = 14;
    titulo.negrito = true;
    titulo.largura = 120;
    titulo.altura = 8;
    m.cabecalho.itens << titulo;
    ItemRelatorio linha;
    linha.tipo = ItemRelatorio::Tipo::Linha;
    linha.y = 18;
    linha.largura = 197;
    linha.altura = 0;
    m.cabecalho.itens << linha;
    m.detalhe.altura = 6;
    ItemRelatorio campo;
    campo.campo = QStringLiteral("Descricao");
    campo.largura = 150;
    m.detalhe.itens << campo;
    m.rodape.altura = 8;
    ItemRelatorio pagina;
    pagina.texto = QStringLiteral("Página <PAGINA>");
    pagina.alinhamento = ItemRelatorio::Alinhamento::Direita;
    pagina.largura = 197;
    m.rodape.itens << pagina;
    return m;
}

// The text of a PDF file as pdftotext reads it (layout kept, pages separated by form feeds).
inline QString textoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed on " << arquivo.toStdString() << ": "
                      << p.readAllStandardError().toStdString() << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a PDF and where it stands on its page (counted from 1), in millimetres from the page's top-left corner.
struct PalavraPdf {
    int pagina;
    QString texto;
    QRectF lugar;
};

// The words of a PDF with their places, as `pdftotext -bbox` reads them.
inline QList<PalavraPdf> palavrasPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << arquivo.toStdString();
        return {};
    }
    static const QRegularExpression kPalavra(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    constexpr double kMmPorPonto = 25.4 / 72;
    QList<PalavraPdf> palavras;
    int pagina = 0;
    for (auto it = kPalavra.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) { // a page begins
            ++pagina;
            continue;
        }
        palavras.append({pagina, m.captured(5),
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * kMmPorPonto,
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * kMmPorPonto)});
    }
    return palavras;
}

} // namespace talvora::teste
