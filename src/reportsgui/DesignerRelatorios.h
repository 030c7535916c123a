#pragma once

#include "db/Conexao.h"
#include "reports/ModeloRelatorio.h"
#include "reportsgui/EditorPagina.h"
#include "reportsgui/ListaCampos.h"
#include "reportsgui/PainelPagina.h"
#include "reportsgui/PainelPropriedades.h"
#include "reportsgui/Perguntas.h"

#include <QDoubleSpinBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <array>

namespace talvora {

// The report designer: the report's query and its item lines' query, a visual page with every band
// (EditorPagina) beside both queries' fields, the selected items' properties and the page's paper, bands and
// groups, and a form over the header, detail and footer bands, one row per item with its position and size in
// millimetres. The page keeps its history of changes while the form is used. Saves into the repository item it was
// opened on (a query that fails is named, and saved only when the operator confirms), asks before closing with unsaved
// changes, previews on real data and exports the PDF.
class DesignerRelatorios : public QWidget {
    Q_OBJECT
public:
    enum Banda { Cabecalho, Detalhe, Rodape };
    enum Coluna { Tipo, X, Y, Largura, Altura, Texto, Campo, Arquivo, Fonte, Negrito, Alinhamento, Espessura, Colunas };

    // Throws Erro when the item is missing or not of our format (it is then left as it is).
    DesignerRelatorios(Conexao& conexao, int item, Perguntas& perguntas, QWidget* pai = nullptr);

    void carregar(const ModeloRelatorio& modelo);
    // The report the form describes; throws Erro naming the band, row and column of a value that is wrong.
    ModeloRelatorio modelo() const;
    // Appends an item of that type to the current band.
    void adicionarItem(ItemRelatorio::Tipo tipo);
    void removerItem();
    // Each shows its failure to the operator and returns whether it worked.
    bool salvar();
    bool visualizar();
    void exportarPdf();

    QTableWidget* tabela(Banda banda) const { return tabelas_[banda]; }
    QDoubleSpinBox* altura(Banda banda) const { return alturas_[banda]; }
    QPlainTextEdit* consulta() const { return consulta_; }
    QPlainTextEdit* consultaItens() const { return consultaItens_; }
    QLineEdit* parametro(int n) const { return parametros_[n]; }
    void mostrarBanda(Banda banda);
    // The visual page, brought up to date with the form.
    EditorPagina* mostrarPagina();
    ListaCampos* campos() const { return campos_; }
    ListaCampos* camposItens() const { return camposItens_; }
    // Lists the columns of the query and of the item lines' query (with rb_field's aliases); a failing query is
    // shown with its reason.
    void atualizarCampos();
    QLabel* situacaoCampos() const { return situacaoCampos_; }
    PainelPropriedades* propriedades() const { return propriedades_; }
    PainelPagina* painelPagina() const { return painelPagina_; }
    bool alterado() const;

Q_SIGNALS:
    // The report was stored in its repository item.
    void salvo(int item);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* criarPagina();
    void acrescentarLinha(QTableWidget* tabela, const ItemRelatorio& item);
    QStringList valoresParametros() const;
    // The item lines' query's columns, read by running it once with the report's fields empty.
    QStringList colunasItens(const QStringList& camposRelatorio);

    Conexao& conexao_;
    int item_;
    QString nome_;
    Perguntas& perguntas_;
    QPlainTextEdit* consulta_;
    QPlainTextEdit* consultaItens_;
    std::array<QLineEdit*, 3> parametros_;
    std::array<QTableWidget*, 3> tabelas_;
    std::array<QDoubleSpinBox*, 3> alturas_;
    QTabWidget* abas_;
    EditorPagina* pagina_;
    ListaCampos* campos_;
    ListaCampos* camposItens_;
    QLabel* situacaoCampos_;
    PainelPropriedades* propriedades_;
    PainelPagina* painelPagina_;
    int abaAnterior_ = 0;
    QByteArray salvo_; // the report as last loaded or saved
    // What the form does not show (page, title, groups, item lines, summary, and each item's other settings)
    // is kept as it was loaded, so saving from the form never drops it.
    ModeloRelatorio base_;
    QHash<const QTableWidgetItem*, ItemRelatorio> itensCarregados_;
};

} // namespace talvora
