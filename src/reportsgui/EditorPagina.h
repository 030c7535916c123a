#pragma once

#include "reports/ModeloRelatorio.h"
#include "reportsgui/ItemDesenho.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QUndoStack>

namespace talvora {

// The designer's page: every band of the report stacked in the order it prints, with its items to place, move
// and resize with the mouse (snapped to the millimetre grid) or the keyboard (arrows move, Shift+arrows resize),
// select several (Ctrl+click or a rubber band) and align. Every change can be undone. A field dragged from the
// designer's field list ("campo:Nome") becomes a text item of that field where it is dropped.
class EditorPagina : public QGraphicsView {
    Q_OBJECT
public:
    enum class Borda { Esquerda, Direita, Topo, Base };

    explicit EditorPagina(QWidget* pai = nullptr);

    void carregar(const ModeloRelatorio& modelo);
    // The report with the items as they now stand on the page.
    ModeloRelatorio modelo() const;

    // Bands in the order they show: "Título", "Cabeçalho", …
    QStringList nomesBandas() const;
    // Places an item of `banda` with its top-left corner at (x, y) mm of the band; returns it.
    ItemDesenho* colocar(ItemRelatorio item, int banda);
    void removerSelecionados();
    void alinhar(Borda borda);
    QList<ItemDesenho*> itens() const;
    QList<ItemDesenho*> selecionados() const;
    // Where a band starts on the page, in millimetres.
    double topoBanda(int banda) const { return topos_.value(banda); }
    void definirZoom(double fator);
    QUndoStack& pilha() { return pilha_; }

Q_SIGNALS:
    void selecaoMudou();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Banda {
        QString nome;
        BandaRelatorio* banda;
    };
    QList<Banda> bandas(ModeloRelatorio& m) const;
    void desenharBandas();
    int bandaEm(double yMm) const;
    QHash<ItemDesenho*, QRectF> geometrias() const;
    void registrar(const QString& texto, const QHash<ItemDesenho*, QRectF>& antes);

    QGraphicsScene cena_;
    QUndoStack pilha_;
    ModeloRelatorio modelo_;
    QList<double> topos_;
    QHash<ItemDesenho*, QRectF> antesArraste_;
};

} // namespace talvora
