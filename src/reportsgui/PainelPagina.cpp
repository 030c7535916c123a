/*
 * Edits the page settings through EditorPagina. Picking a paper or an orientation only fills the
 * width and height boxes; nothing reaches the page until "Aplicar página". The band height (on
 * finishing the edit), the group buttons and the checkbox each call one EditorPagina method.
 * paginaMudou then runs mostrar, which reloads every widget from the page's template. kPapeis
 * holds portrait sizes in millimetres, with height 0 marking a roll.
 */
#include "reportsgui/PainelPagina.h"

#include "reportsgui/EditorPagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvora {
namespace {

struct Papel {
    const char* nome;
    double largura, altura; // portrait; height 0: a roll
};
// Each paper's combo index equals its index here; "Outro" is added after them, at index
// std::size(kPapeis).
const Papel kPapeis[] = {{"A4", 210, 297},         {"A5", 148, 210},      {"Carta", 215.9, 279.4},
                         {"Ofício", 215.9, 355.6}, {"Rolo 80 mm", 80, 0}, {"Rolo 58 mm", 58, 0}};

QDoubleSpinBox* milimetros(QWidget* pai, double maximo, const char* nome) {
    auto* s = new QDoubleSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    s->setRange(0, maximo);
    s->setDecimals(2);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

QPushButton* botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

PainelPagina::PainelPagina(EditorPagina& pagina, QWidget* pai)
    : QWidget(pai), pagina_(pagina), papel_(new QComboBox(this)), orientacao_(new QComboBox(this)),
      largura_(milimetros(this, 2000, "larguraPagina")), altura_(milimetros(this, 5000, "alturaPagina")),
      margem_(milimetros(this, 50, "margemPagina")), banda_(new QComboBox(this)),
      alturaBanda_(milimetros(this, 5000, "alturaBanda")), grupos_(new QListWidget(this)),
      campoGrupo_(new QComboBox(this)),
      repetirCabecalho_(new QCheckBox(QStringLiteral("Repetir o cabeçalho em cada página"), this)) {
    papel_->setObjectName(QStringLiteral("papel"));
    for (const Papel& p : kPapeis)
        papel_->addItem(QString::fromUtf8(p.nome));
    papel_->addItem(QStringLiteral("Outro"));
    orientacao_->setObjectName(QStringLiteral("orientacao"));
    orientacao_->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    // The special text appears at the minimum value, 0, which is how a roll's height is shown and
    // entered.
    altura_->setSpecialValueText(QStringLiteral("rolo (segue o conteúdo)"));
    connect(papel_, &QComboBox::activated, this, &PainelPagina::escolherPapel);
    // Re-applies the chosen paper so width and height swap; with "Outro" selected, escolherPapel
    // leaves the boxes alone.
    connect(orientacao_, &QComboBox::activated, this, [this] { escolherPapel(papel_->currentIndex()); });
    auto* aplicarPapel = botao(this, QStringLiteral("Aplicar página"), "aplicarPapel");
    connect(aplicarPapel, &QPushButton::clicked, this, &PainelPagina::aplicarPapel);

    banda_->setObjectName(QStringLiteral("banda"));
    connect(banda_, &QComboBox::currentIndexChanged, this, [this](int b) {
        // Showing a band's stored height must not be taken as an edit of that height.
        const QSignalBlocker bloqueio(alturaBanda_);
        alturaBanda_->setValue(pagina_.alturaBanda(b));
    });
    // Reacts on editingFinished rather than valueChanged, so a height typed digit by digit becomes
    // one change.
    connect(alturaBanda_, &QDoubleSpinBox::editingFinished, this, &PainelPagina::aplicarAlturaBanda);

    grupos_->setObjectName(QStringLiteral("grupos"));
    grupos_->setMaximumHeight(80);
    campoGrupo_->setObjectName(QStringLiteral("campoGrupo"));
    campoGrupo_->setEditable(true);
    repetirCabecalho_->setObjectName(QStringLiteral("repetirCabecalho"));
    // Stays disabled until a group row is selected.
    repetirCabecalho_->setEnabled(false);
    connect(grupos_, &QListWidget::currentRowChanged, this, [this](int g) {
        const QList<GrupoRelatorio> grupos = pagina_.estado().modelo.grupos;
        // Without the blocker, ticking the box to show the stored flag would call
        // aplicarRepetirCabecalho and push a change. The isEnabled check short-circuits, so
        // grupos[g] is never read for row -1.
        const QSignalBlocker bloqueio(repetirCabecalho_);
        repetirCabecalho_->setEnabled(g >= 0 && g < grupos.size());
        repetirCabecalho_->setChecked(repetirCabecalho_->isEnabled() && grupos[g].repetirCabecalho);
    });
    connect(repetirCabecalho_, &QCheckBox::toggled, this, &PainelPagina::aplicarRepetirCabecalho);
    auto* adicionar = botao(this, QStringLiteral("Adicionar grupo"), "adicionarGrupo");
    connect(adicionar, &QPushButton::clicked, this, &PainelPagina::adicionarGrupo);
    auto* remover = botao(this, QStringLiteral("Remover grupo"), "removerGrupo");
    connect(remover, &QPushButton::clicked, this, &PainelPagina::removerGrupo);

    auto* papel = new QGroupBox(QStringLiteral("Página"), this);
    auto* formPapel = new QFormLayout(papel);
    formPapel->addRow(QStringLiteral("Papel:"), papel_);
    formPapel->addRow(QStringLiteral("Orientação:"), orientacao_);
    formPapel->addRow(QStringLiteral("Largura:"), largura_);
    formPapel->addRow(QStringLiteral("Altura:"), altura_);
    formPapel->addRow(QStringLiteral("Margens:"), margem_);
    formPapel->addRow(aplicarPapel);
    auto* bandas = new QGroupBox(QStringLiteral("Bandas"), this);
    auto* formBandas = new QFormLayout(bandas);
    formBandas->addRow(QStringLiteral("Banda:"), banda_);
    formBandas->addRow(QStringLiteral("Altura:"), alturaBanda_);
    auto* grupos = new QGroupBox(QStringLiteral("Grupos (do mais externo ao mais interno)"), this);
    auto* formGrupos = new QFormLayout(grupos);
    formGrupos->addRow(grupos_);
    formGrupos->addRow(repetirCabecalho_);
    formGrupos->addRow(QStringLiteral("Campo:"), campoGrupo_);
    formGrupos->addRow(adicionar, remover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(papel);
    layout->addWidget(bandas);
    layout->addWidget(grupos);
    // Every change to the page, including an undo, reloads the panel.
    connect(&pagina_, &EditorPagina::paginaMudou, this, &PainelPagina::mostrar);
    mostrar();
}

void PainelPagina::definirCampos(const QStringList& campos) {
    // Keeps the text being typed while the offered columns are replaced.
    const QString atual = campoGrupo_->currentText();
    campoGrupo_->clear();
    campoGrupo_->addItems(campos);
    campoGrupo_->setEditText(atual);
}

void PainelPagina::escolherPapel(int indice) {
    // "Outro" (past the table) and -1 leave the boxes unchanged.
    if (indice < 0 || indice >= int(std::size(kPapeis)))
        return;
    const Papel& p = kPapeis[indice];
    // A roll has no orientation: its length follows the content.
    const bool deitado = orientacao_->currentIndex() == 1 && p.altura > 0;
    largura_->setValue(deitado ? p.altura : p.largura);
    altura_->setValue(deitado ? p.largura : p.altura);
}

void PainelPagina::mostrar() {
    const ModeloRelatorio m = pagina_.estado().modelo;
    largura_->setValue(m.larguraPaginaMm);
    altura_->setValue(m.alturaPaginaMm);
    margem_->setValue(m.margemMm);
    // Falls back to "Outro", the last entry, when no paper matches.
    int papel = papel_->count() - 1;
    for (int i = 0; i < int(std::size(kPapeis)); ++i) {
        const Papel& p = kPapeis[i];
        // Matches either orientation by exact equality with the table's values, so 297 × 210
        // selects A4. The p.altura guard keeps a roll from matching turned on its side.
        if ((p.largura == m.larguraPaginaMm && p.altura == m.alturaPaginaMm) ||
            (p.altura > 0 && p.altura == m.larguraPaginaMm && p.largura == m.alturaPaginaMm)) {
            papel = i;
            break;
        }
    }
    papel_->setCurrentIndex(papel);
    // Landscape only when the template is not a roll and is wider than tall.
    orientacao_->setCurrentIndex(!m.rolo() && m.larguraPaginaMm > m.alturaPaginaMm ? 1 : 0);

    // The index is read before the list is rebuilt. The blocker stops clear and addItems from
    // updating the height box halfway through; the height is set once afterwards.
    const int banda = banda_->currentIndex();
    {
        const QSignalBlocker bloqueio(banda_);
        banda_->clear();
        banda_->addItems(pagina_.nomesBandas());
        banda_->setCurrentIndex(std::clamp(banda, 0, banda_->count() - 1));
    }
    alturaBanda_->setValue(pagina_.alturaBanda(banda_->currentIndex()));

    // Read before clear, which resets the current row. grupos_ is not blocked, so the row change
    // also refreshes the checkbox from the new groups.
    const int grupo = grupos_->currentRow();
    grupos_->clear();
    for (const GrupoRelatorio& g : m.grupos)
        grupos_->addItem(g.campo);
    // Keeps the group the operator was working on selected after its own change.
    grupos_->setCurrentRow(std::min(grupo, int(grupos_->count()) - 1));
}

void PainelPagina::aplicarPapel() {
    // Uses the boxes' values, so a width typed by hand is applied as typed, whatever paper the
    // combo shows.
    pagina_.definirPagina(largura_->value(), altura_->value(), margem_->value());
}

void PainelPagina::aplicarAlturaBanda() {
    pagina_.definirAlturaBanda(banda_->currentIndex(), alturaBanda_->value());
}

void PainelPagina::adicionarGrupo() {
    // currentText includes text typed into the editable combo, not only the offered columns.
    pagina_.adicionarGrupo(campoGrupo_->currentText());
}

void PainelPagina::aplicarRepetirCabecalho() {
    // Uses the row selected in the group list.
    pagina_.definirRepetirCabecalho(grupos_->currentRow(), repetirCabecalho_->isChecked());
}

void PainelPagina::removerGrupo() {
    pagina_.removerGrupo(grupos_->currentRow());
}

} // namespace talvora
