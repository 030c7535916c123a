/*
 * Edits one repository report two ways: three band tabs, where each table row is an item typed as
 * text, and a graphical page tab with undo, field lists and side panels. The constructor reads the
 * model and name, loads both sides and keeps salvo_, the JSON used to tell whether anything
 * changed. Switching tabs hands the model from the side that was in front to the other, and
 * modelo() reads whichever side abaAnterior_ names. Saving, preview and PDF export all start from
 * modelo(), and each Erro they meet is shown through perguntas_.avisar.
 */
#include "reportsgui/DesignerRelatorios.h"

#include "comum/Erro.h"
#include "reports/ConsultaItens.h"
#include "reports/RelatorioPdf.h"
#include "reports/RenderizadorRelatorio.h"
#include "reports/RepositorioRelatorios.h"
#include "reportsgui/JanelaPrevia.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvora {
namespace {

// The order matches the band tabs (0 header, 1 detail, 2 footer) and the band arrays of carregar
// and modelo(). The names also open the error messages of modelo().
const char* const kNomesBandas[] = {"Cabeçalho", "Detalhe", "Rodapé"};
// The page tab is added after the three band tabs, so it sits at index 3.
constexpr int kAbaPagina = 3;
// acrescentarLinha indexes this array by int(ItemRelatorio::Tipo), and modelo() turns the found
// index back with Tipo(index), so the order must follow the enum's values.
const char* const kNomesTipos[] = {"texto", "linha", "imagem", "caixa", "qrcode"};
// The same two-way use as the type names, with ItemRelatorio::Alinhamento.
const char* const kNomesAlinhamentos[] = {"esquerda", "centro", "direita"};

QString numeroTexto(double v) {
    return QString::number(v, 'g', 6);
}

// The value is trimmed and compared without case, and the first match wins: " Linha " gives 1, and
// an unknown word gives -1.
template <size_t N> int indiceNome(const char* const (&nomes)[N], const QString& valor) {
    for (size_t i = 0; i < N; ++i)
        if (valor.trimmed().compare(QLatin1String(nomes[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

DesignerRelatorios::DesignerRelatorios(Conexao& conexao, int item, Perguntas& perguntas, QWidget* pai)
    : QWidget(pai, Qt::Window), conexao_(conexao), item_(item), perguntas_(perguntas),
      consulta_(new QPlainTextEdit(this)), consultaItens_(new QPlainTextEdit(this)), abas_(new QTabWidget(this)) {
    RepositorioRelatorios repositorio(conexao_);
    // lerModelo throws Erro for a missing, deleted or foreign-format item, so construction stops
    // before any widget is filled. The next line relies on that and reads item() without a check.
    const ModeloRelatorio modelo = repositorio.lerModelo(item_);
    nome_ = repositorio.item(item_)->nome;
    setWindowTitle(QStringLiteral("Quarnel - Gerador de Relatórios"));
    setGeometry(100, 50, 600, 400);

    consulta_->setObjectName(QStringLiteral("consulta"));
    consulta_->setPlaceholderText(QStringLiteral("Select ... Where Ordem = :Parameter1"));
    consulta_->setMaximumHeight(120);
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Relatório:"), new QLabel(nome_, this));
    formulario->addRow(QStringLiteral("Consulta SQL:"), consulta_);
    consultaItens_->setObjectName(QStringLiteral("consultaItens"));
    consultaItens_->setPlaceholderText(QStringLiteral("Select Produto, Valor From ... Where Ordem = :Ordem"));
    consultaItens_->setMaximumHeight(80);
    formulario->addRow(QStringLiteral("Consulta das linhas dos itens:"), consultaItens_);
    auto* linhaParametros = new QHBoxLayout;
    // These three fields give Parameter1 to Parameter3, in that order, through valoresParametros.
    for (int n = 0; n < 3; ++n) {
        parametros_[n] = new QLineEdit(this);
        parametros_[n]->setPlaceholderText(QStringLiteral("Parameter%1").arg(n + 1));
        linhaParametros->addWidget(parametros_[n]);
    }
    formulario->addRow(QStringLiteral("Parâmetros da visualização:"), linhaParametros);

    const QStringList cabecalhos{QStringLiteral("Tipo"),    QStringLiteral("X (mm)"),      QStringLiteral("Y (mm)"),
                                 QStringLiteral("Largura"), QStringLiteral("Altura"),      QStringLiteral("Texto"),
                                 QStringLiteral("Campo"),   QStringLiteral("Arquivo"),     QStringLiteral("Fonte (pt)"),
                                 QStringLiteral("Negrito"), QStringLiteral("Alinhamento"), QStringLiteral("Espessura")};
    // One tab per band, each with a height box and a table of Colunas columns. The tab index
    // equals the band index, which adicionarItem, removerItem and mostrarBanda use directly.
    for (int b = 0; b < 3; ++b) {
        auto* pagina = new QWidget;
        alturas_[b] = new QDoubleSpinBox(pagina);
        // The template's own limit: a longer paper or a roll holds taller bands than A4, and the template's
        // checks say when a band does not fit its page.
        alturas_[b]->setRange(0, 5000);
        alturas_[b]->setSuffix(QStringLiteral(" mm"));
        tabelas_[b] = new QTableWidget(0, Colunas, pagina);
        tabelas_[b]->setHorizontalHeaderLabels(cabecalhos);
        tabelas_[b]->horizontalHeader()->setSectionResizeMode(Texto, QHeaderView::Stretch);
        auto* layout = new QFormLayout(pagina);
        layout->addRow(QStringLiteral("Altura da banda:"), alturas_[b]);
        layout->addRow(tabelas_[b]);
        abas_->addTab(pagina, QString::fromUtf8(kNomesBandas[b]));
    }

    auto* botoes = new QHBoxLayout;
    // clicked is connected with this as the context, so the connection ends with the window.
    auto botao = [&](const QString& texto, const char* nome, auto acao) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
    };
    botao(QStringLiteral("+ Texto"), "adicionarTexto", [this] { adicionarItem(ItemRelatorio::Tipo::Texto); });
    botao(QStringLiteral("+ Linha"), "adicionarLinha", [this] { adicionarItem(ItemRelatorio::Tipo::Linha); });
    botao(QStringLiteral("+ Imagem"), "adicionarImagem", [this] { adicionarItem(ItemRelatorio::Tipo::Imagem); });
    botao(QStringLiteral("Remover item"), "removerItem", [this] { removerItem(); });
    botoes->addStretch();
    botao(QStringLiteral("Visualizar"), "visualizar", [this] { visualizar(); });
    botao(QStringLiteral("Exportar PDF..."), "exportarPdf", [this] { exportarPdf(); });
    botao(QStringLiteral("Salvar"), "salvar", [this] { salvar(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formulario);
    layout->addWidget(abas_, 1);
    layout->addLayout(botoes);
    // criarPagina creates pagina_, the field lists and the panels, so it must run before
    // pagina_->carregar below. Its tab lands at index kAbaPagina.
    abas_->addTab(criarPagina(), QStringLiteral("Página"));
    carregar(modelo);
    pagina_->carregar(modelo);
    // salvo_ holds what modelo() gives back right after loading, so alterado() compares against
    // the form's own round trip. A report whose values change on the way in is not counted as
    // edited.
    salvo_ = this->modelo().paraJson();
    // The page and the form show the same report: each takes the other's changes when it comes to the front.
    // The page takes the form's as one step of its history, which goes on.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int aba) {
        // abaAnterior_ is updated only after the hand-over, so modelo() still reads the old side.
        // Going from Detalhe (1) to the page (3), the tables' model replaces the page's. Going
        // from the page to Cabeçalho (0), the page's model refills the tables. Between two band
        // tabs nothing is handed over.
        const int anterior = abaAnterior_;
        try {
            // modelo() reads the side that was in front until now.
            if (aba == kAbaPagina)
                pagina_->substituir(this->modelo());
            else if (anterior == kAbaPagina)
                carregar(this->modelo());
            abaAnterior_ = aba;
        } catch (const Erro& e) {
            perguntas_.avisar(this, e.mensagem());
            abaAnterior_ = anterior;
            // The blocker keeps setCurrentIndex from running this handler again while the tab is
            // put back.
            const QSignalBlocker bloqueio(abas_);
            abas_->setCurrentIndex(anterior);
        }
    });
}

QWidget* DesignerRelatorios::criarPagina() {
    auto* aba = new QWidget;
    pagina_ = new EditorPagina(aba);
    pagina_->setObjectName(QStringLiteral("pagina"));
    campos_ = new ListaCampos(aba);
    camposItens_ = new ListaCampos(aba);
    camposItens_->setObjectName(QStringLiteral("camposItens"));
    situacaoCampos_ = new QLabel(aba);
    situacaoCampos_->setWordWrap(true);
    auto* barra = new QHBoxLayout;
    auto botao = [&](const QString& texto, auto acao) {
        auto* b = new QPushButton(texto, aba);
        connect(b, &QPushButton::clicked, this, acao);
        barra->addWidget(b);
    };
    botao(QStringLiteral("Desfazer"), [this] { pagina_->pilha().undo(); });
    botao(QStringLiteral("Refazer"), [this] { pagina_->pilha().redo(); });
    using B = EditorPagina::Borda;
    botao(QStringLiteral("Alinhar à esquerda"), [this] { pagina_->alinhar(B::Esquerda); });
    botao(QStringLiteral("à direita"), [this] { pagina_->alinhar(B::Direita); });
    botao(QStringLiteral("ao topo"), [this] { pagina_->alinhar(B::Topo); });
    botao(QStringLiteral("à base"), [this] { pagina_->alinhar(B::Base); });
    botao(QStringLiteral("Remover"), [this] { pagina_->removerSelecionados(); });
    botao(QStringLiteral("Copiar"), [this] { pagina_->copiar(); });
    botao(QStringLiteral("Recortar"), [this] { pagina_->recortar(); });
    botao(QStringLiteral("Colar"), [this] { pagina_->colar(); });
    // New items go to the band named "Detalhe" in nomesBandas(); if no band has that name, indexOf
    // gives -1 and colocar receives it.
    const auto novo = [this](ItemRelatorio::Tipo tipo) {
        ItemRelatorio i;
        i.tipo = tipo;
        i.texto = tipo == ItemRelatorio::Tipo::Texto ? QStringLiteral("Texto") : QString();
        pagina_->colocar(i, int(pagina_->nomesBandas().indexOf(QStringLiteral("Detalhe"))));
    };
    botao(QStringLiteral("+ Texto"), [novo] { novo(ItemRelatorio::Tipo::Texto); });
    botao(QStringLiteral("+ Caixa"), [novo] { novo(ItemRelatorio::Tipo::Caixa); });
    botao(QStringLiteral("+ Linha"), [novo] { novo(ItemRelatorio::Tipo::Linha); });
    botao(QStringLiteral("+ QR"), [novo] { novo(ItemRelatorio::Tipo::QrCode); });
    botao(QStringLiteral("Zoom −"), [this] { pagina_->definirZoom(0.75); });
    botao(QStringLiteral("Zoom +"), [this] { pagina_->definirZoom(1.5); });
    barra->addStretch();

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Campos da consulta (arraste para a página):"), aba));
    esquerda->addWidget(campos_, 2);
    esquerda->addWidget(new QLabel(QStringLiteral("Campos das linhas dos itens:"), aba));
    esquerda->addWidget(camposItens_, 1);
    esquerda->addWidget(situacaoCampos_);
    auto* ler = new QPushButton(QStringLiteral("Ler campos"), aba);
    connect(ler, &QPushButton::clicked, this, &DesignerRelatorios::atualizarCampos);
    esquerda->addWidget(ler);

    propriedades_ = new PainelPropriedades(*pagina_, aba);
    painelPagina_ = new PainelPagina(*pagina_, aba);
    auto* lado = new QTabWidget(aba);
    lado->addTab(propriedades_, QStringLiteral("Item"));
    lado->addTab(painelPagina_, QStringLiteral("Página e bandas"));
    // Failures reported by the item panel and by the page both end up in a warning owned by this
    // window.
    const auto avisar = [this](const QString& motivo) { perguntas_.avisar(this, motivo); };
    connect(propriedades_, &PainelPropriedades::falhou, this, avisar);
    connect(pagina_, &EditorPagina::falhou, this, avisar);

    auto* meio = new QHBoxLayout;
    meio->addLayout(esquerda);
    meio->addWidget(pagina_, 1);
    meio->addWidget(lado);
    auto* layout = new QVBoxLayout(aba);
    layout->addLayout(barra);
    layout->addLayout(meio, 1);
    return aba;
}

EditorPagina* DesignerRelatorios::mostrarPagina() {
    abas_->setCurrentIndex(kAbaPagina);
    return pagina_;
}

void DesignerRelatorios::atualizarCampos() {
    try {
        // The renderer is built from the report as it stands now, with the current parameters;
        // after preparar, campos() gives the report query's field names.
        RenderizadorRelatorio renderizador(conexao_, modelo(), valoresParametros());
        renderizador.preparar();
        QHash<QString, QString> apelidos;
        QSqlQuery q = conexao_.executar(
            QStringLiteral("Select field_name, field_alias From %1")
                .arg(conexao_.sql(QStringLiteral("QN_Principal..rb_field"), QStringLiteral("QN_Principal.rb_field"))));
        // Field names are lowercased and aliases trimmed, and blank aliases are skipped. When
        // several rb_field rows share a field name, the last row read wins, since QHash::insert
        // replaces the value.
        while (q.next())
            if (!q.value(1).toString().trimmed().isEmpty())
                apelidos.insert(q.value(0).toString().toLower(), q.value(1).toString().trimmed());
        campos_->definir(renderizador.campos(), apelidos);
        painelPagina_->definirCampos(renderizador.campos());
        // While the report's read is open: on SQL Server the item lines' query runs inside its transaction.
        camposItens_->definir(colunasItens(renderizador.campos()), apelidos);
        situacaoCampos_->clear();
    } catch (const Erro& e) {
        // Any Erro, whether from modelo(), the report query or the items query, empties both lists
        // and shows the message instead.
        campos_->clear();
        camposItens_->clear();
        situacaoCampos_->setText(QStringLiteral("A consulta falhou: ") + e.mensagem());
    }
}

QStringList DesignerRelatorios::colunasItens(const QStringList& camposRelatorio) {
    // With no items query there is nothing to run, and the list stays empty.
    if (consultaItens_->toPlainText().trimmed().isEmpty())
        return {};
    // conferir and executar get a record whose fields carry the report's field names and no
    // values.
    QSqlRecord linha;
    for (const QString& c : camposRelatorio)
        linha.append(QSqlField(c));
    ConsultaItens itens(conexao_, consultaItens_->toPlainText(), valoresParametros());
    itens.conferir(linha);
    // record() describes the result's columns even when no row comes back.
    const QSqlRecord colunas = itens.executar(linha).record();
    QStringList nomes;
    for (int i = 0; i < colunas.count(); ++i)
        nomes << colunas.fieldName(i);
    return nomes;
}

bool DesignerRelatorios::alterado() const {
    try {
        // The form is unchanged only when its JSON equals salvo_ character for character.
        return modelo().paraJson() != salvo_;
    } catch (const Erro&) {
        return true; // a value the form cannot read is a change not saved
    }
}

void DesignerRelatorios::closeEvent(QCloseEvent* e) {
    if (!alterado()) {
        e->accept();
        return;
    }
    const std::optional<bool> salvar = perguntas_.salvarAlteracoes(this, nome_);
    // nullopt (cancel) keeps the window open. true saves and keeps it open if saving fails. false
    // closes without saving.
    if (!salvar || (*salvar && !this->salvar()))
        e->ignore();
    else
        e->accept();
}

void DesignerRelatorios::mostrarBanda(Banda banda) {
    // The Banda value is used directly as the tab index.
    abas_->setCurrentIndex(banda);
}

void DesignerRelatorios::carregar(const ModeloRelatorio& modelo) {
    // base_ keeps the whole model, so modelo() can take every setting the form has no widget for
    // from it.
    base_ = modelo;
    itensCarregados_.clear();
    consulta_->setPlainText(modelo.consulta);
    consultaItens_->setPlainText(modelo.consultaItens);
    const BandaRelatorio* bandas[] = {&modelo.cabecalho, &modelo.detalhe, &modelo.rodape};
    for (int b = 0; b < 3; ++b) {
        alturas_[b]->setValue(bandas[b]->altura);
        QTableWidget* t = tabelas_[b];
        // setRowCount(0) deletes the old cells, whose pointers were the keys just cleared from
        // itensCarregados_.
        t->setRowCount(0);
        for (const ItemRelatorio& i : bandas[b]->itens)
            acrescentarLinha(t, i);
    }
}

ModeloRelatorio DesignerRelatorios::modelo() const {
    // When the page was in front, its model is taken whole, and only the two queries come from the
    // text boxes above the tabs.
    if (abaAnterior_ == kAbaPagina) {
        ModeloRelatorio m = pagina_->modelo();
        m.consulta = consulta_->toPlainText();
        m.consultaItens = consultaItens_->toPlainText();
        return ModeloRelatorio::deJson(m.paraJson());
    }
    ModeloRelatorio m = base_;
    // The bands are emptied so that only the table rows count, while base_ supplies everything
    // else.
    m.cabecalho = m.detalhe = m.rodape = BandaRelatorio();
    m.consulta = consulta_->toPlainText();
    m.consultaItens = consultaItens_->toPlainText();
    BandaRelatorio* bandas[] = {&m.cabecalho, &m.detalhe, &m.rodape};
    for (int b = 0; b < 3; ++b) {
        bandas[b]->altura = alturas_[b]->value();
        const QTableWidget* t = tabelas_[b];
        for (int r = 0; r < t->rowCount(); ++r) {
            // A row position with no cell reads as empty text, and numero then rejects it, because
            // an empty string does not convert.
            auto texto = [&](int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
            // For example: "Detalhe, item 2, Largura: …", with the row counted from 1 and the
            // column named by its header.
            auto erro = [&](int c, const QString& motivo) {
                return Erro(QStringLiteral("%1, item %2, %3: %4")
                                .arg(QString::fromUtf8(kNomesBandas[b]))
                                .arg(r + 1)
                                .arg(t->horizontalHeaderItem(c)->text(), motivo));
            };
            auto numero = [&](int c) {
                bool ok = false;
                // A comma counts as the decimal separator, so "12,5" gives 12.5; "1.234,5" becomes
                // "1.234.5" and is refused.
                const double v = texto(c).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    throw erro(c, QStringLiteral("\"%1\" não é um número").arg(texto(c)));
                return v;
            };
            // The row starts from the full item stored under its Tipo cell, so settings without a
            // column survive an edit. QHash::value gives a default ItemRelatorio when the key is
            // absent.
            ItemRelatorio i = itensCarregados_.value(t->item(r, Tipo));
            const int tipo = indiceNome(kNomesTipos, texto(Tipo));
            if (tipo < 0)
                throw erro(Tipo, QStringLiteral("use texto, linha, imagem, caixa ou qrcode"));
            i.tipo = ItemRelatorio::Tipo(tipo);
            i.x = numero(X);
            i.y = numero(Y);
            i.largura = numero(Largura);
            i.altura = numero(Altura);
            i.texto = texto(Texto);
            i.campo = texto(Campo).trimmed();
            i.arquivo = texto(Arquivo).trimmed();
            i.fontePt = numero(Fonte);
            // Both ends are allowed: 1 and 200 pass, 0.5 is refused.
            if (i.fontePt < 1 || i.fontePt > 200)
                throw erro(Fonte, QStringLiteral("use de 1 a 200"));
            // Bold comes from the check state, not from the text; a missing cell reads as not
            // bold.
            i.negrito = t->item(r, Negrito) && t->item(r, Negrito)->checkState() == Qt::Checked;
            const int alinhamento = indiceNome(kNomesAlinhamentos, texto(Alinhamento));
            if (alinhamento < 0)
                throw erro(Alinhamento, QStringLiteral("use esquerda, centro ou direita"));
            i.alinhamento = ItemRelatorio::Alinhamento(alinhamento);
            i.espessura = numero(Espessura);
            bandas[b]->itens << i;
        }
    }
    // The stored form's own checks: what saves here also loads again.
    return ModeloRelatorio::deJson(m.paraJson());
}

void DesignerRelatorios::acrescentarLinha(QTableWidget* t, const ItemRelatorio& i) {
    const int r = t->rowCount();
    t->insertRow(r);
    // The Negrito cell gets empty text; its value lives in the check state set below.
    const QString valores[Colunas] = {QLatin1String(kNomesTipos[int(i.tipo)]),
                                      numeroTexto(i.x),
                                      numeroTexto(i.y),
                                      numeroTexto(i.largura),
                                      numeroTexto(i.altura),
                                      i.texto,
                                      i.campo,
                                      i.arquivo,
                                      numeroTexto(i.fontePt),
                                      QString(),
                                      QLatin1String(kNomesAlinhamentos[int(i.alinhamento)]),
                                      numeroTexto(i.espessura)};
    for (int c = 0; c < Colunas; ++c)
        t->setItem(r, c, new QTableWidgetItem(valores[c]));
    // The flags leave out ItemIsEditable, so the bold cell can only be ticked.
    t->item(r, Negrito)->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    t->item(r, Negrito)->setCheckState(i.negrito ? Qt::Checked : Qt::Unchecked);
    // The key is the address of the row's Tipo cell. Editing that cell keeps the same object, so
    // the entry stays valid while the row exists.
    itensCarregados_.insert(t->item(r, Tipo), i);
}

void DesignerRelatorios::adicionarItem(ItemRelatorio::Tipo tipo) {
    ItemRelatorio novo;
    novo.tipo = tipo;
    if (tipo == ItemRelatorio::Tipo::Texto)
        novo.texto = QStringLiteral("Texto");
    if (tipo == ItemRelatorio::Tipo::Linha)
        novo.altura = 0;
    // The current tab index is taken as the band index.
    QTableWidget* alvo = tabelas_[abas_->currentIndex()];
    acrescentarLinha(alvo, novo);
    alvo->setCurrentCell(alvo->rowCount() - 1, Texto);
}

void DesignerRelatorios::removerItem() {
    QTableWidget* alvo = tabelas_[abas_->currentIndex()];
    if (alvo->currentRow() < 0)
        return;
    // The entry goes before removeRow deletes the cell. Otherwise the map would keep the address
    // of a deleted cell, and a later cell could come to have that same address.
    itensCarregados_.remove(alvo->item(alvo->currentRow(), Tipo));
    alvo->removeRow(alvo->currentRow());
}

QStringList DesignerRelatorios::valoresParametros() const {
    // Always three values, in the order of Parameter1 to Parameter3, blanks included.
    return {parametros_[0]->text(), parametros_[1]->text(), parametros_[2]->text()};
}

bool DesignerRelatorios::salvar() {
    try {
        // An unreadable form throws here and is only reported; nothing is stored.
        const ModeloRelatorio m = modelo();
        try {
            // This is only a trial build of the report with the current parameters; its result is
            // dropped.
            RenderizadorRelatorio(conexao_, m, valoresParametros()).preparar();
        } catch (const Erro& e) {
            // A report may be saved before its tables exist, but never by surprise.
            if (!perguntas_.confirmar(
                    this,
                    QStringLiteral("O relatório não pode ser gerado: %1\n\nSalvar assim mesmo?").arg(e.mensagem())))
                return false;
        }
        RepositorioRelatorios(conexao_).gravarModelo(item_, m);
        // Only after the store succeeds does salvo_ move on, so a failed save still counts as a
        // change.
        salvo_ = m.paraJson();
        // The signal carries the repository id of the item just written.
        Q_EMIT salvo(item_);
        return true;
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
        return false;
    }
}

bool DesignerRelatorios::visualizar() {
    try {
        // The preview is a child of this window, deleted when closed. A model that does not read,
        // or a preview that fails to build, is reported and nothing opens.
        auto* previa = new JanelaPrevia(conexao_, modelo(), valoresParametros(), nome_, perguntas_, this);
        previa->setAttribute(Qt::WA_DeleteOnClose);
        previa->showMaximized();
        return true;
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
        return false;
    }
}

void DesignerRelatorios::exportarPdf() {
    const std::optional<QString> arquivo = perguntas_.arquivoSalvar(
        this, QStringLiteral("Exportar PDF"), nome_ + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    // Cancelling the file dialog does nothing. The suggested name is the report's name plus
    // ".pdf".
    if (!arquivo)
        return;
    try {
        gerarPdf(conexao_, modelo(), valoresParametros(), *arquivo, nome_);
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
}

} // namespace talvora
