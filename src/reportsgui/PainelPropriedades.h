#pragma once

#include "reports/ModeloRelatorio.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace talvora {

class EditorPagina;

// The settings of the items selected on the designer's page: text or field, format, a total (sum, count,
// average, minimum, maximum per group or per report), font, bold, italic, alignment, word wrap, colour, shading
// and the border or line thickness. It shows the first selected item; a setting the operator changes goes to
// every selected item at once, as one step of the page's history.
class PainelPropriedades : public QWidget {
    Q_OBJECT
public:
    explicit PainelPropriedades(EditorPagina& pagina, QWidget* pai = nullptr);

    // "Página n de N" in the selected text items.
    void numerarPaginas();

Q_SIGNALS:
    void falhou(const QString& motivo);

private:
    void mostrar();
    void alterar(const std::function<void(ItemRelatorio&)>& mudanca);
    void ligarTexto(QLineEdit* campo, const std::function<bool(ItemRelatorio&, const QString&)>& mudanca);
    void ligarNumero(QDoubleSpinBox* campo, double ItemRelatorio::*valor);
    void ligarMarca(QCheckBox* campo, bool ItemRelatorio::*valor);
    template <typename E> void ligarLista(QComboBox* campo, E ItemRelatorio::*valor);

    EditorPagina& pagina_;
    QLineEdit* texto_;
    QLineEdit* campo_;
    QComboBox* formato_;
    QComboBox* agregado_;
    QComboBox* escopo_;
    QComboBox* fonte_;
    QDoubleSpinBox* fontePt_;
    QCheckBox* negrito_;
    QCheckBox* italico_;
    QComboBox* alinhamento_;
    QCheckBox* quebrar_;
    QLineEdit* cor_;
    QLineEdit* fundo_;
    QDoubleSpinBox* espessura_;
};

} // namespace talvora
