/*
 * Edits the selected items' properties. mostrar fills every widget from the first selected item
 * with signals blocked. Each widget is tied to one ItemRelatorio field by a ligar* helper. An edit
 * goes through alterar, which applies it to a copy of every selected item and pushes a single
 * ComandoPropriedades holding only the items that really changed. The panel is refreshed on each
 * selection change and each move of the undo stack.
 */
#include "reportsgui/PainelPropriedades.h"

#include "reportsgui/ComandoPropriedades.h"
#include "reportsgui/EditorPagina.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace talvora {
namespace {

const char* const kPaginaNdeN = "Página <PAGINA> de <PAGINAS>";

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& opcoes) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(opcoes);
    return c;
}

template <typename W> W* nomeado(W* w, const char* nome) {
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Compares two items by writing each as the only detail item of a default template, so every field
// the JSON holds takes part.
bool iguais(const ItemRelatorio& a, const ItemRelatorio& b) {
    ModeloRelatorio x, y;
    x.detalhe.itens = {a};
    y.detalhe.itens = {b};
    return x.paraJson() == y.paraJson();
}

} // namespace

PainelPropriedades::PainelPropriedades(EditorPagina& pagina, QWidget* pai)
    : QWidget(pai), pagina_(pagina), texto_(nomeado(new QLineEdit(this), "texto")),
      campo_(nomeado(new QLineEdit(this), "campo")),
      formato_(lista(this, "formato",
                     {QString(), QStringLiteral("numero"), QStringLiteral("numero:2"), QStringLiteral("moeda"),
                      QStringLiteral("data"), QStringLiteral("hora"), QStringLiteral("data_hora")})),
      agregado_(lista(this, "agregado",
                      {QStringLiteral("nenhum"), QStringLiteral("soma"), QStringLiteral("contagem"),
                       QStringLiteral("média"), QStringLiteral("mínimo"), QStringLiteral("máximo")})),
      escopo_(lista(this, "escopo", {QStringLiteral("por grupo"), QStringLiteral("no relatório")})),
      fonte_(lista(this, "fonte", QStringList{QString()} + QFontDatabase::families())),
      fontePt_(nomeado(new QDoubleSpinBox(this), "fontePt")), negrito_(nomeado(new QCheckBox(this), "negrito")),
      italico_(nomeado(new QCheckBox(this), "italico")),
      alinhamento_(lista(this, "alinhamento",
                         {QStringLiteral("esquerda"), QStringLiteral("centro"), QStringLiteral("direita")})),
      quebrar_(nomeado(new QCheckBox(this), "quebrarLinhas")), cor_(nomeado(new QLineEdit(this), "cor")),
      fundo_(nomeado(new QLineEdit(this), "fundo")), espessura_(nomeado(new QDoubleSpinBox(this), "espessura")) {
    // Editable combos provide the line edits that ligarTexto listens to.
    formato_->setEditable(true);
    fonte_->setEditable(true);
    fontePt_->setRange(1, 200);
    espessura_->setRange(0, 20);
    // A value typed is one step, not one per digit.
    fontePt_->setKeyboardTracking(false);
    espessura_->setKeyboardTracking(false);
    espessura_->setSuffix(QStringLiteral(" mm"));
    cor_->setPlaceholderText(QStringLiteral("#000000"));
    fundo_->setPlaceholderText(QStringLiteral("sem sombreado"));

    using I = ItemRelatorio;
    // Each setter returns whether the value is accepted; only the two colour setters can return
    // false.
    ligarTexto(texto_, [](I& i, const QString& v) { return i.texto = v, true; });
    ligarTexto(campo_, [](I& i, const QString& v) { return i.campo = v.trimmed(), true; });
    ligarTexto(formato_->lineEdit(), [](I& i, const QString& v) { return i.formato = v.trimmed(), true; });
    ligarTexto(fonte_->lineEdit(), [](I& i, const QString& v) { return i.fonte = v.trimmed(), true; });
    ligarTexto(cor_, [](I& i, const QString& v) {
        // An emptied colour box becomes "#000000"; names that QColor accepts, such as "red", pass
        // as well as "#rrggbb".
        i.cor = v.trimmed().isEmpty() ? QStringLiteral("#000000") : v.trimmed();
        return QColor::isValidColorName(i.cor);
    });
    ligarTexto(fundo_, [](I& i, const QString& v) {
        i.fundo = v.trimmed();
        // An empty background is accepted and means no shading.
        return i.fundo.isEmpty() || QColor::isValidColorName(i.fundo);
    });
    ligarLista(agregado_, &I::agregado);
    // The combo lists "per group" first; the template's Escopo has Grupo first as well.
    ligarLista(escopo_, &I::escopo);
    ligarLista(alinhamento_, &I::alinhamento);
    ligarNumero(fontePt_, &I::fontePt);
    ligarNumero(espessura_, &I::espessura);
    ligarMarca(negrito_, &I::negrito);
    ligarMarca(italico_, &I::italico);
    ligarMarca(quebrar_, &I::quebrarLinhas);
    auto* numerar = nomeado(new QPushButton(QStringLiteral("Página n de N"), this), "numerarPaginas");
    connect(numerar, &QPushButton::clicked, this, &PainelPropriedades::numerarPaginas);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Texto:"), texto_);
    form->addRow(QString(), numerar);
    form->addRow(QStringLiteral("Campo:"), campo_);
    form->addRow(QStringLiteral("Formato:"), formato_);
    form->addRow(QStringLiteral("Total:"), agregado_);
    form->addRow(QStringLiteral("Total zerado:"), escopo_);
    form->addRow(QStringLiteral("Fonte:"), fonte_);
    form->addRow(QStringLiteral("Tamanho (pt):"), fontePt_);
    form->addRow(QStringLiteral("Negrito:"), negrito_);
    form->addRow(QStringLiteral("Itálico:"), italico_);
    form->addRow(QStringLiteral("Alinhamento:"), alinhamento_);
    form->addRow(QStringLiteral("Quebrar linhas:"), quebrar_);
    form->addRow(QStringLiteral("Cor:"), cor_);
    form->addRow(QStringLiteral("Sombreado:"), fundo_);
    form->addRow(QStringLiteral("Borda/linha:"), espessura_);
    connect(&pagina_, &EditorPagina::selecaoMudou, this, &PainelPropriedades::mostrar);
    // An undo changes the items under the panel.
    connect(&pagina_.pilha(), &QUndoStack::indexChanged, this, &PainelPropriedades::mostrar);
    mostrar();
}

void PainelPropriedades::mostrar() {
    const QList<ItemDesenho*> lista = pagina_.selecionados();
    // With several items selected, the first one's values are shown.
    setEnabled(!lista.isEmpty());
    const ItemRelatorio i = lista.isEmpty() ? ItemRelatorio() : lista.first()->item();
    // Covers every descendant, including the combos' line edits. Without blocking, setValue would
    // emit valueChanged and push a change for each shown value.
    const QList<QWidget*> campos = findChildren<QWidget*>();
    for (QWidget* w : campos)
        w->blockSignals(true);
    texto_->setText(i.texto);
    campo_->setText(i.campo);
    formato_->setEditText(i.formato);
    agregado_->setCurrentIndex(int(i.agregado));
    escopo_->setCurrentIndex(int(i.escopo));
    fonte_->setEditText(i.fonte);
    fontePt_->setValue(i.fontePt);
    negrito_->setChecked(i.negrito);
    italico_->setChecked(i.italico);
    alinhamento_->setCurrentIndex(int(i.alinhamento));
    quebrar_->setChecked(i.quebrarLinhas);
    cor_->setText(i.cor);
    fundo_->setText(i.fundo);
    espessura_->setValue(i.espessura);
    for (QWidget* w : campos)
        w->blockSignals(false);
}

// Items left unchanged are skipped, so re-entering the same value adds no undo step. All selected
// items share one command, so one undo reverts the whole selection.
void PainelPropriedades::alterar(const std::function<void(ItemRelatorio&)>& mudanca) {
    QList<ComandoPropriedades::Mudanca> mudancas;
    for (ItemDesenho* d : pagina_.selecionados()) {
        ItemRelatorio depois = d->item();
        mudanca(depois);
        if (!iguais(depois, d->item()))
            mudancas << ComandoPropriedades::Mudanca{d, d->item(), depois};
    }
    if (!mudancas.isEmpty())
        pagina_.pilha().push(new ComandoPropriedades(mudancas));
}

// Only what the operator typed: a text shown from the first selected item is not forced onto the others.
void PainelPropriedades::ligarTexto(QLineEdit* campo,
                                    const std::function<bool(ItemRelatorio&, const QString&)>& mudanca) {
    // isModified is true only after the operator types, since setText clears it. Clearing it here
    // stops the second editingFinished, on focus loss after Return, from repeating the change.
    connect(campo, &QLineEdit::editingFinished, this, [this, campo, mudanca] {
        if (!campo->isModified())
            return;
        campo->setModified(false);
        // The value is first tried on a throwaway item, so a refused colour changes no real item.
        ItemRelatorio prova;
        if (!mudanca(prova, campo->text())) {
            // Only the colours can be refused.
            Q_EMIT falhou(QStringLiteral("\"%1\" não é uma cor (use #rrggbb).").arg(campo->text()));
            // Puts the stored value back into the box after a refused colour.
            mostrar();
            return;
        }
        alterar([&](ItemRelatorio& i) { mudanca(i, campo->text()); });
    });
}

void PainelPropriedades::ligarNumero(QDoubleSpinBox* campo, double ItemRelatorio::*valor) {
    // With keyboard tracking off, this fires on arrows, Enter or leaving the box; each value
    // becomes one undo step.
    connect(campo, &QDoubleSpinBox::valueChanged, this,
            [this, valor](double v) { alterar([&](ItemRelatorio& i) { i.*valor = v; }); });
}

void PainelPropriedades::ligarMarca(QCheckBox* campo, bool ItemRelatorio::*valor) {
    // Reacts to clicked, not toggled, so only the operator's clicks are applied.
    connect(campo, &QCheckBox::clicked, this,
            [this, valor](bool v) { alterar([&](ItemRelatorio& i) { i.*valor = v; }); });
}

template <typename E> void PainelPropriedades::ligarLista(QComboBox* campo, E ItemRelatorio::*valor) {
    // activated fires only on the operator's choice; the index becomes E directly.
    connect(campo, &QComboBox::activated, this,
            [this, valor](int indice) { alterar([&](ItemRelatorio& i) { i.*valor = E(indice); }); });
}

void PainelPropriedades::numerarPaginas() {
    // Applies to every selected item, but only text items change; each gets the page text with its
    // field and total cleared.
    alterar([](ItemRelatorio& i) {
        if (i.tipo != ItemRelatorio::Tipo::Texto)
            return;
        i.texto = QString::fromUtf8(kPaginaNdeN);
        i.campo.clear();
        i.agregado = ItemRelatorio::Agregado::Nenhum;
    });
}

} // namespace talvora
