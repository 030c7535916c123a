#include "reportsgui/DesignerRelatorios.h"

#include "comum/Erro.h"
#include "reports/RelatorioPdf.h"
#include "reports/RepositorioRelatorios.h"
#include "reportsgui/JanelaPrevia.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvora {
namespace {

const char* const kNomesBandas[] = {"Cabeçalho", "Detalhe", "Rodapé"};
const char* const kNomesTipos[] = {"texto", "linha", "imagem", "caixa", "qrcode"};
const char* const kNomesAlinhamentos[] = {"esquerda", "centro", "direita"};

QString numeroTexto(double v) {
    return QString::number(v, 'g', 6);
}

template <size_t N> int indiceNome(const char* const (&nomes)[N], const QString& valor) {
    for (size_t i = 0; i < N; ++i)
        if (valor.trimmed().compare(QLatin1String(nomes[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

DesignerRelatorios::DesignerRelatorios(Conexao& conexao, int item, Perguntas& perguntas, QWidget* pai)
    : QWidget(pai, Qt::Window), conexao_(conexao), item_(item), perguntas_(perguntas),
      consulta_(new QPlainTextEdit(this)), abas_(new QTabWidget(this)) {
    RepositorioRelatorios repositorio(conexao_);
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
    auto* linhaParametros = new QHBoxLayout;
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
    for (int b = 0; b < 3; ++b) {
        auto* pagina = new QWidget;
        alturas_[b] = new QDoubleSpinBox(pagina);
        alturas_[b]->setRange(0, ModeloRelatorio::kAlturaPaginaMm - 2 * ModeloRelatorio::kMargemMm);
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
    carregar(modelo);
}

void DesignerRelatorios::mostrarBanda(Banda banda) {
    abas_->setCurrentIndex(banda);
}

void DesignerRelatorios::carregar(const ModeloRelatorio& modelo) {
    base_ = modelo;
    itensCarregados_.clear();
    consulta_->setPlainText(modelo.consulta);
    const BandaRelatorio* bandas[] = {&modelo.cabecalho, &modelo.detalhe, &modelo.rodape};
    for (int b = 0; b < 3; ++b) {
        alturas_[b]->setValue(bandas[b]->altura);
        QTableWidget* t = tabelas_[b];
        t->setRowCount(0);
        for (const ItemRelatorio& i : bandas[b]->itens)
            acrescentarLinha(t, i);
    }
}

ModeloRelatorio DesignerRelatorios::modelo() const {
    ModeloRelatorio m = base_;
    m.cabecalho = m.detalhe = m.rodape = BandaRelatorio();
    m.consulta = consulta_->toPlainText();
    BandaRelatorio* bandas[] = {&m.cabecalho, &m.detalhe, &m.rodape};
    for (int b = 0; b < 3; ++b) {
        bandas[b]->altura = alturas_[b]->value();
        const QTableWidget* t = tabelas_[b];
        for (int r = 0; r < t->rowCount(); ++r) {
            auto texto = [&](int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
            auto erro = [&](int c, const QString& motivo) {
                return Erro(QStringLiteral("%1, item %2, %3: %4")
                                .arg(QString::fromUtf8(kNomesBandas[b]))
                                .arg(r + 1)
                                .arg(t->horizontalHeaderItem(c)->text(), motivo));
            };
            auto numero = [&](int c) {
                bool ok = false;
                const double v = texto(c).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    throw erro(c, QStringLiteral("\"%1\" não é um número").arg(texto(c)));
                return v;
            };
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
            if (i.fontePt < 1 || i.fontePt > 200)
                throw erro(Fonte, QStringLiteral("use de 1 a 200"));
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
    t->item(r, Negrito)->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    t->item(r, Negrito)->setCheckState(i.negrito ? Qt::Checked : Qt::Unchecked);
    itensCarregados_.insert(t->item(r, Tipo), i);
}

void DesignerRelatorios::adicionarItem(ItemRelatorio::Tipo tipo) {
    ItemRelatorio novo;
    novo.tipo = tipo;
    if (tipo == ItemRelatorio::Tipo::Texto)
        novo.texto = QStringLiteral("Texto");
    if (tipo == ItemRelatorio::Tipo::Linha)
        novo.altura = 0;
    QTableWidget* alvo = tabelas_[abas_->currentIndex()];
    acrescentarLinha(alvo, novo);
    alvo->setCurrentCell(alvo->rowCount() - 1, Texto);
}

void DesignerRelatorios::removerItem() {
    QTableWidget* alvo = tabelas_[abas_->currentIndex()];
    if (alvo->currentRow() < 0)
        return;
    itensCarregados_.remove(alvo->item(alvo->currentRow(), Tipo));
    alvo->removeRow(alvo->currentRow());
}

QStringList DesignerRelatorios::valoresParametros() const {
    return {parametros_[0]->text(), parametros_[1]->text(), parametros_[2]->text()};
}

bool DesignerRelatorios::salvar() {
    try {
        RepositorioRelatorios(conexao_).gravarModelo(item_, modelo());
        Q_EMIT salvo(item_);
        return true;
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
        return false;
    }
}

bool DesignerRelatorios::visualizar() {
    try {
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
    if (!arquivo)
        return;
    try {
        gerarPdf(conexao_, modelo(), valoresParametros(), *arquivo, nome_);
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
}

} // namespace talvora
