// Frame time of the designer's page while an item is dragged on a page with 200 items: each step moves the item
// by a millimetre through the mouse, and the view paints the frame at once. Target: under 16 ms per frame.

#include "reportsgui/EditorPagina.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace talvora;

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ModeloRelatorio m;
    m.detalhe.altura = 250;
    for (int i = 0; i < 200; ++i) {
        ItemRelatorio item;
        item.campo = QStringLiteral("Campo%1").arg(i);
        item.x = (i % 5) * 39;
        item.y = (i / 5) * 6;
        item.largura = 36;
        m.detalhe.itens << item;
    }
    EditorPagina pagina;
    pagina.resize(1280, 900);
    pagina.carregar(m);
    pagina.show();
    QApplication::processEvents();
    ItemDesenho* alvo = pagina.itens().first();
    const QPointF inicio = alvo->pos() + QPointF(5, 2);
    QTest::mousePress(pagina.viewport(), Qt::LeftButton, {}, pagina.mapFromScene(inicio));
    std::vector<double> quadros;
    for (int passo = 1; passo <= 150; ++passo) {
        QElapsedTimer t;
        t.start();
        QTest::mouseMove(pagina.viewport(), pagina.mapFromScene(inicio + QPointF(passo % 60, (passo / 60) * 5)));
        pagina.viewport()->repaint();
        quadros.push_back(t.nsecsElapsed() / 1e6);
    }
    const QPointF movido = alvo->pos() + QPointF(5, 2) - inicio;
    QTest::mouseRelease(pagina.viewport(), Qt::LeftButton, {}, pagina.mapFromScene(inicio + movido));
    std::sort(quadros.begin(), quadros.end());
    double soma = 0;
    for (double q : quadros)
        soma += q;
    std::printf("%-28s %8s %8s %8s\n", "designer drag, 200 items", "mean ms", "p95 ms", "max ms");
    std::printf("%-28s %8.2f %8.2f %8.2f\n", "", soma / double(quadros.size()), quadros[quadros.size() * 95 / 100],
                quadros.back());
    // A drag that moved nothing would measure idle frames.
    std::printf("item moved by %.0f × %.0f mm; undo steps %d\n", movido.x(), movido.y(), pagina.pilha().count());
    return movido.isNull() ? 1 : 0;
}
