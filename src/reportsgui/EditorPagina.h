#pragma once

#include "reports/ModeloRelatorio.h"
#include "reportsgui/ItemDesenho.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <vector>

class QGraphicsLineItem;

namespace talvora {

// The designer's page: every band of the report stacked in the order it prints, with its items to place, move
// and resize with the mouse (snapped to the millimetre grid and to the other items' edges) or the keyboard
// (arrows move, Shift+arrows resize), select several (Ctrl+click or a rubber band), align, copy, cut and paste
// (also into another report's page). A band's lower edge is dragged to change its height; the paper and the
// groups are changed here too. Every change can be undone, and the history lasts until another report is loaded.
// A field dragged from the designer's field lists ("campo:Nome") becomes a text item of that field where it is
// dropped.
class EditorPagina : public QGraphicsView {
    Q_OBJECT
public:
    enum class Borda { Esquerda, Direita, Topo, Base };
    // The page as a whole: the report without its items, and where each item stands (millimetres from the
    // top-left corner of its band).
    struct Estado {
        struct Lugar {
            ItemDesenho* item;
            int banda;
            QPointF mm;
        };
        ModeloRelatorio modelo;
        QList<Lugar> lugares;
    };

    explicit EditorPagina(QWidget* pai = nullptr);
    ~EditorPagina() override;

    // Another report: its items, and a history of its own.
    void carregar(const ModeloRelatorio& modelo);
    // The same report changed elsewhere (the designer's form): taken over as one step that can be undone;
    // nothing happens when it is what the page already shows.
    void substituir(const ModeloRelatorio& modelo);
    // The report with the items as they now stand on the page.
    ModeloRelatorio modelo() const;

    // Bands in the order they show: "Título", "Cabeçalho", …
    QStringList nomesBandas() const;
    double alturaBanda(int banda) const;
    // Each of these is one step of the history; a value the template cannot hold is refused through falhou.
    void definirAlturaBanda(int banda, double mm);
    // Height 0: a receipt roll.
    void definirPagina(double larguraMm, double alturaMm, double margemMm);
    // The new group is the innermost one.
    void adicionarGrupo(const QString& campo);
    // The group's header and footer go with their items.
    void removerGrupo(int grupo);
    // Whether the group's header prints again on each page the group continues on.
    void definirRepetirCabecalho(int grupo, bool repetir);

    // Places an item of `banda` with its top-left corner at (x, y) mm of the band; returns it.
    ItemDesenho* colocar(ItemRelatorio item, int banda);
    void removerSelecionados();
    void alinhar(Borda borda);
    void copiar() const;
    void recortar();
    // Into the bands of the same name (the detail band when this report has none such), 2 mm further where an
    // item already stands on that very place. Damaged items on the clipboard are refused through falhou.
    void colar();
    QList<ItemDesenho*> itens() const;
    QList<ItemDesenho*> selecionados() const;
    // Where a band starts on the page, in millimetres.
    double topoBanda(int banda) const { return topos_.value(banda); }
    void definirZoom(double fator);
    QUndoStack& pilha() { return pilha_; }

    Estado estado() const;
    void aplicar(const Estado& estado);

Q_SIGNALS:
    void selecaoMudou();
    // The paper, a band's height or the groups changed (also by undo).
    void paginaMudou();
    void falhou(const QString& motivo);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Which band it is, so that items follow their band when groups come and go.
    enum class Parte { Titulo, Cabecalho, CabecalhoGrupo, Detalhe, LinhasItens, RodapeGrupo, Resumo, Rodape };
    struct Banda {
        QString nome;
        BandaRelatorio* banda;
        Parte parte;
        int grupo = -1;
    };
    static QList<Banda> bandas(ModeloRelatorio& m);
    void desenharBandas();
    int bandaEm(double yMm) const;
    // The band whose lower edge is under the point, or -1.
    int bordaBandaEm(QPointF cenaMm) const;
    ItemDesenho* criar(const ItemRelatorio& item, int banda);
    void mudar(const QString& texto, const std::function<void(Estado&)>& mudanca);
    // The items' bands in `novo`, whose groups are `mapa[g]` of the present ones (-1: gone with their items).
    void reagrupar(Estado& e, ModeloRelatorio novo, const QList<int>& mapa) const;
    QHash<ItemDesenho*, QRectF> geometrias() const;
    void registrar(const QString& texto, const QHash<ItemDesenho*, QRectF>& antes);

    QGraphicsScene cena_;
    QUndoStack pilha_;
    ModeloRelatorio modelo_; // the bands; their items are those on the page
    QList<double> topos_;
    QList<QGraphicsItem*> fundo_; // the bands' names and areas
    QHash<ItemDesenho*, QRectF> antesArraste_;
    int bandaArrastada_ = -1;
    QGraphicsLineItem* guia_ = nullptr;
    // Every item the page showed since it loaded the report: the history may bring any of them back.
    std::vector<std::unique_ptr<ItemDesenho>> todos_;
};

} // namespace talvora
