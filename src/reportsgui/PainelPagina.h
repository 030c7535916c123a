#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;

namespace talvora {

class EditorPagina;

// The page's own settings beside the designer's page: the paper (size, orientation, margin, or a receipt roll
// whose length follows the content), the height of each band, and the groups with their fields. Each change is a
// step of the page's history; the panel shows the page again after every change and every undo.
class PainelPagina : public QWidget {
    Q_OBJECT
public:
    explicit PainelPagina(EditorPagina& pagina, QWidget* pai = nullptr);

    // The query's columns, offered as the fields of a new group.
    void definirCampos(const QStringList& campos);
    void aplicarPapel();
    void aplicarAlturaBanda();
    void adicionarGrupo();
    void removerGrupo();
    // For the group selected in the list.
    void aplicarRepetirCabecalho();

private:
    void mostrar();
    void escolherPapel(int indice);

    EditorPagina& pagina_;
    QComboBox* papel_;
    QComboBox* orientacao_;
    QDoubleSpinBox* largura_;
    QDoubleSpinBox* altura_;
    QDoubleSpinBox* margem_;
    QComboBox* banda_;
    QDoubleSpinBox* alturaBanda_;
    QListWidget* grupos_;
    QComboBox* campoGrupo_;
    QCheckBox* repetirCabecalho_;
};

} // namespace talvora
