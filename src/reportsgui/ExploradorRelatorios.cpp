/*
 * Shows the report repository as two trees: the folders on the left and the items of the chosen
 * folder on the right, with each row keeping its repository id under kId. Every toolbar action
 * goes through executarAcao, which shows any Erro through Perguntas and then rebuilds the folder
 * tree and reselects the row that was current. atualizar rebuilds the folders and ends in
 * selecionarPasta, which reloads the item list through carregarItens, so the two views stay in
 * step. The recycle node is a second top-level folder, and choosing it switches both the listed
 * items and the enabled actions. Preview and designer windows are children of this window and
 * delete themselves when closed.
 */
#include "reportsgui/ExploradorRelatorios.h"

#include "comum/Erro.h"
#include "reportsgui/DesignerRelatorios.h"
#include "reportsgui/JanelaPrevia.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace talvora {
namespace {

// The role under which rows in both trees keep their id: the folder root holds
// RepositorioRelatorios::kRaiz and the recycle node holds kLixeira.
constexpr int kId = Qt::UserRole;

// Depth-first search of `no` and its descendants for the node holding `id`, returning the first
// match or nullptr; atualizar calls it once per pending folder on every pass.
QTreeWidgetItem* procurar(QTreeWidgetItem* no, int id) {
    if (no->data(0, kId).toInt() == id)
        return no;
    for (int i = 0; i < no->childCount(); ++i)
        if (QTreeWidgetItem* achado = procurar(no->child(i), id))
            return achado;
    return nullptr;
}

// Appends the path of every descendant of `no`, depth first with each parent before its children.
// Under a root with "Vendas" holding "Recibos", the output is "Vendas" then "Vendas/Recibos". The
// root's own text is left out, so mover adds the "Relatórios/" prefix itself.
void caminhos(const QTreeWidgetItem* no, const QString& prefixo, QStringList& saida) {
    for (int i = 0; i < no->childCount(); ++i) {
        const QString caminho = prefixo + no->child(i)->text(0);
        saida << caminho;
        caminhos(no->child(i), caminho + QLatin1Char('/'), saida);
    }
}

} // namespace

ExploradorRelatorios::ExploradorRelatorios(Conexao& conexao, Perguntas& perguntas, QWidget* pai)
    : QWidget(pai, Qt::Window), conexao_(conexao), perguntas_(perguntas), repositorio_(conexao),
      pastas_(new QTreeWidget(this)), itens_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Quarnel - Editor de Relatórios"));
    setGeometry(100, 50, 600, 400);
    // The window is centred on the free area of its screen only when a screen is known.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    pastas_->setHeaderLabel(QStringLiteral("Pastas"));
    itens_->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Id"), QStringLiteral("Tipo"),
                             QStringLiteral("Tamanho"), QStringLiteral("Modificado")});
    // The id is what a queue row names in ID_Relatorio and a scheduler's configuration holds.
    itens_->headerItem()->setToolTip(1, QStringLiteral("O número que ID_Relatorio da fila usa"));
    // The items form a flat list, so there is no expand decoration.
    itens_->setRootIsDecorated(false);
    itens_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    criarAcoes();
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addActions({acaoNovaPasta, acaoNovoRelatorio, acaoAbrir, acaoEditar, acaoRenomear, acaoMover, acaoExcluir,
                       acaoRestaurar, acaoPurgar, acaoImportar, acaoExportar});
    auto* divisao = new QSplitter(this);
    divisao->addWidget(pastas_);
    divisao->addWidget(itens_);
    divisao->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(barra);
    layout->addWidget(divisao, 1);
    // This reload does not run through executarAcao, so it catches and shows its own error.
    connect(pastas_, &QTreeWidget::currentItemChanged, this, [this] {
        try {
            carregarItens();
        } catch (const Erro& e) {
            perguntas_.avisar(this, e.mensagem());
        }
    });
    // A double click runs the same action as the Visualizar button, including its error handling
    // and refresh.
    connect(itens_, &QTreeWidget::itemDoubleClicked, this, [this] { acaoAbrir->trigger(); });
}

void ExploradorRelatorios::criarAcoes() {
    // Builds one action whose triggered signal calls `metodo` inside executarAcao, so every
    // toolbar action gets the same error report and reload.
    auto nova = [this](const char* nome, const QString& texto, void (ExploradorRelatorios::*metodo)()) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, [this, metodo] { executarAcao([this, metodo] { (this->*metodo)(); }); });
        return a;
    };
    acaoNovaPasta = nova("novaPasta", QStringLiteral("Nova pasta"), &ExploradorRelatorios::novaPasta);
    acaoNovoRelatorio = nova("novoRelatorio", QStringLiteral("Novo relatório"), &ExploradorRelatorios::novoRelatorio);
    acaoRenomear = nova("renomear", QStringLiteral("Renomear"), &ExploradorRelatorios::renomear);
    acaoMover = nova("mover", QStringLiteral("Mover"), &ExploradorRelatorios::mover);
    acaoExcluir = nova("excluir", QStringLiteral("Excluir"), &ExploradorRelatorios::excluir);
    acaoRestaurar = nova("restaurar", QStringLiteral("Restaurar"), &ExploradorRelatorios::restaurar);
    acaoPurgar = nova("purgar", QStringLiteral("Apagar de vez"), &ExploradorRelatorios::purgar);
    acaoImportar = nova("importar", QStringLiteral("Importar..."), &ExploradorRelatorios::importar);
    acaoExportar = nova("exportar", QStringLiteral("Exportar..."), &ExploradorRelatorios::exportar);
    acaoAbrir = nova("abrir", QStringLiteral("Visualizar"), &ExploradorRelatorios::abrir);
    acaoEditar = nova("editar", QStringLiteral("Editar"), &ExploradorRelatorios::editar);
}

// When the first load fails, the message goes to `erro` and the window is not shown.
bool ExploradorRelatorios::executar(QString& erro) {
    try {
        atualizar();
    } catch (const Erro& e) {
        erro = e.mensagem();
        return false;
    }
    show();
    raise();
    activateWindow();
    return true;
}

void ExploradorRelatorios::atualizar() {
    // The current folder is read before clear() destroys its tree node, so it can be selected
    // again afterwards.
    const int antes = pastaAtual();
    const QList<PastaRelatorio> lista = repositorio_.pastas();
    // Signals stay blocked while the tree is half built, so currentItemChanged does not reload
    // items meanwhile; selecionarPasta reloads them once at the end.
    pastas_->blockSignals(true);
    pastas_->clear();
    auto* raiz = new QTreeWidgetItem(pastas_, {QStringLiteral("Relatórios")});
    raiz->setData(0, kId, RepositorioRelatorios::kRaiz);
    // Parents before children whatever the order of the rows; a folder whose parent is gone shows at the top.
    QList<PastaRelatorio> pendentes = lista;
    // Each pass places every pending folder whose parent is already in the tree. For rows B
    // (parent A) then A (parent root), the first pass skips B and places A, and the second pass
    // places B under A.
    while (!pendentes.isEmpty()) {
        const qsizetype antesLaco = pendentes.size();
        for (qsizetype i = 0; i < pendentes.size();) {
            if (QTreeWidgetItem* pai = procurar(raiz, pendentes[i].pai)) {
                auto* no = new QTreeWidgetItem(pai, {pendentes[i].nome});
                no->setData(0, kId, pendentes[i].id);
                pendentes.removeAt(i);
            } else {
                ++i;
            }
        }
        // When a pass places nothing, every folder left has a missing parent or is in a cycle with
        // the others. All of them, including children of other leftovers, move to the root, so the
        // next pass places them all and the loop ends.
        if (pendentes.size() == antesLaco)
            for (PastaRelatorio& orfa : pendentes)
                orfa.pai = RepositorioRelatorios::kRaiz;
    }
    // The recycle node comes after the root; nomesPastas and mover only walk topLevelItem(0), so
    // it is never offered as a destination.
    auto* lixeira = new QTreeWidgetItem(pastas_, {QStringLiteral("Lixeira")});
    lixeira->setData(0, kId, kLixeira);
    pastas_->expandAll();
    pastas_->blockSignals(false);
    // Selects the folder that was current again, or the root when that folder is gone.
    selecionarPasta(antes);
}

void ExploradorRelatorios::selecionarPasta(int id) {
    QTreeWidgetItem* alvo = nullptr;
    // Searches the recycle node as well, so kLixeira can be selected.
    for (int i = 0; i < pastas_->topLevelItemCount() && !alvo; ++i)
        alvo = procurar(pastas_->topLevelItem(i), id);
    pastas_->setCurrentItem(alvo ? alvo : pastas_->topLevelItem(0));
    // Reloads explicitly because setCurrentItem only signals when the current node actually
    // changes.
    carregarItens();
}

// Leaves the selection untouched when no row has the id. Right after a reload that means no row is
// current, and itemAtual then returns 0.
void ExploradorRelatorios::selecionarItem(int id) {
    for (int i = 0; i < itens_->topLevelItemCount(); ++i)
        if (itens_->topLevelItem(i)->data(0, kId).toInt() == id)
            itens_->setCurrentItem(itens_->topLevelItem(i));
}

int ExploradorRelatorios::pastaAtual() const {
    // With no current folder, the root is assumed.
    return pastas_->currentItem() ? pastas_->currentItem()->data(0, kId).toInt() : RepositorioRelatorios::kRaiz;
}

int ExploradorRelatorios::itemAtual() const {
    // 0 stands for "no item"; renomear, mover and excluir then act on the current folder.
    return itens_->currentItem() ? itens_->currentItem()->data(0, kId).toInt() : 0;
}

QStringList ExploradorRelatorios::nomesPastas() const {
    QStringList saida;
    if (pastas_->topLevelItemCount() > 0)
        caminhos(pastas_->topLevelItem(0), QString(), saida);
    return saida;
}

QStringList ExploradorRelatorios::nomesItens() const {
    QStringList saida;
    for (int i = 0; i < itens_->topLevelItemCount(); ++i)
        saida << itens_->topLevelItem(i)->text(0);
    return saida;
}

QList<QWidget*> ExploradorRelatorios::janelasAbertas() const {
    QList<QWidget*> janelas;
    // Only direct children that are windows are returned, so the trees and toolbar inside the
    // layout are not.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            janelas << w;
    return janelas;
}

void ExploradorRelatorios::carregarItens() {
    const int pasta = pastaAtual();
    // In the recycle folder, deleted items are listed and the date column shows when they were
    // deleted instead of when they were modified.
    const QList<ItemRepositorio> lista = pasta == kLixeira ? repositorio_.lixeira() : repositorio_.itens(pasta);
    itens_->clear();
    for (const ItemRepositorio& i : lista) {
        auto* linha = new QTreeWidgetItem(
            itens_,
            {i.nome, QString::number(i.id),
             i.nossoFormato() ? QStringLiteral("Relatório") : QStringLiteral("formato não suportado (%1)").arg(i.tipo),
             QString::number(i.tamanho),
             (pasta == kLixeira ? i.excluido : i.modificado).toString(QStringLiteral("dd/MM/yyyy HH:mm"))});
        linha->setData(0, kId, i.id);
    }
    const bool lixeira = pasta == kLixeira;
    // Restoring and purging are enabled only in the recycle folder, and creating or importing only
    // outside it. The other actions stay enabled and check the folder themselves.
    acaoRestaurar->setEnabled(lixeira);
    acaoPurgar->setEnabled(lixeira);
    for (QAction* a : {acaoNovaPasta, acaoNovoRelatorio, acaoImportar})
        a->setEnabled(!lixeira);
}

void ExploradorRelatorios::executarAcao(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
    // The item id is taken after the action but before the reload, because carregarItens clears
    // the list. The reload runs even after a failure, so the view matches the repository again.
    const int item = itemAtual();
    try {
        atualizar();
        selecionarItem(item);
    } catch (const Erro& e) {
        perguntas_.avisar(this, e.mensagem());
    }
}

void ExploradorRelatorios::novaPasta() {
    const std::optional<QString> nome =
        perguntas_.texto(this, QStringLiteral("Nova pasta"), QStringLiteral("Nome da pasta:"), QString());
    if (!nome)
        return;
    // The new folder goes inside the current one and is selected once the tree is rebuilt.
    const int id = repositorio_.criarPasta(*nome, pastaAtual());
    atualizar();
    selecionarPasta(id);
}

void ExploradorRelatorios::novoRelatorio() {
    const std::optional<QString> nome =
        perguntas_.texto(this, QStringLiteral("Novo relatório"), QStringLiteral("Nome do relatório:"), QString());
    if (!nome)
        return;
    // A new template starts with header, detail and footer heights of 15, 6 and 8.
    ModeloRelatorio vazio;
    vazio.cabecalho.altura = 15;
    vazio.detalhe.altura = 6;
    vazio.rodape.altura = 8;
    const int id = repositorio_.gravarNovo(pastaAtual(), *nome, vazio);
    // The list must hold the new row before selectItem can make it current, and editar opens
    // whichever item is current.
    carregarItens();
    selecionarItem(id);
    editar();
}

void ExploradorRelatorios::renomear() {
    if (const int item = itemAtual()) {
        const std::optional<QString> nome =
            perguntas_.texto(this, QStringLiteral("Renomear"), QStringLiteral("Nome:"), itens_->currentItem()->text(0));
        if (nome)
            repositorio_.renomearItem(item, *nome);
    } else if (pastaAtual() > 0) {
        const std::optional<QString> nome = perguntas_.texto(this, QStringLiteral("Renomear"), QStringLiteral("Nome:"),
                                                             pastas_->currentItem()->text(0));
        if (nome)
            repositorio_.renomearPasta(pastaAtual(), *nome);
    }
}

void ExploradorRelatorios::mover() {
    const int item = itemAtual();
    const int pasta = pastaAtual();
    if (!item && pasta <= 0)
        return;
    // Options and ids are built in the same order, root first and then depth first, so option n
    // maps to ids[n]. With root → Vendas(7) → Recibos(9), the options are "Relatórios",
    // "Relatórios/Vendas" and "Relatórios/Vendas/Recibos", the ids are kRaiz, 7 and 9, and choice
    // 2 moves to 9.
    QStringList opcoes{QStringLiteral("Relatórios")};
    for (const QString& nome : nomesPastas())
        opcoes << QStringLiteral("Relatórios/") + nome;
    // The ids in the order of the names: the tree depth first, like nomesPastas.
    QList<int> ids{RepositorioRelatorios::kRaiz};
    std::function<void(QTreeWidgetItem*)> coletar = [&](QTreeWidgetItem* no) {
        for (int i = 0; i < no->childCount(); ++i) {
            ids << no->child(i)->data(0, kId).toInt();
            coletar(no->child(i));
        }
    };
    coletar(pastas_->topLevelItem(0));
    const std::optional<int> escolha = perguntas_.escolha(this, QStringLiteral("Mover para"), opcoes);
    // A cancelled dialog or an index outside ids moves nothing.
    if (!escolha || *escolha < 0 || *escolha >= ids.size())
        return;
    if (item)
        repositorio_.moverItem(item, ids[*escolha]);
    else
        repositorio_.moverPasta(pasta, ids[*escolha]);
}

void ExploradorRelatorios::excluir() {
    if (const int item = itemAtual()) {
        // An item already in the recycle folder is not deleted again from here; purgar removes it.
        if (pastaAtual() == kLixeira)
            return;
        if (perguntas_.confirmar(this,
                                 QStringLiteral("Mover \"%1\" para a lixeira?").arg(itens_->currentItem()->text(0))))
            repositorio_.excluirItem(item);
    } else if (pastaAtual() > 0 &&
               perguntas_.confirmar(this,
                                    QStringLiteral("Excluir a pasta \"%1\"?").arg(pastas_->currentItem()->text(0)))) {
        repositorio_.excluirPasta(pastaAtual());
    }
}

void ExploradorRelatorios::restaurar() {
    // Restoring only applies to an item listed in the recycle folder.
    if (const int item = itemAtual(); item && pastaAtual() == kLixeira)
        repositorio_.restaurarItem(item);
}

void ExploradorRelatorios::purgar() {
    const int item = itemAtual();
    if (item && pastaAtual() == kLixeira &&
        perguntas_.confirmar(
            this, QStringLiteral("Apagar \"%1\" de vez? Não há como desfazer.").arg(itens_->currentItem()->text(0))))
        repositorio_.purgarItem(item);
}

void ExploradorRelatorios::importar() {
    const std::optional<QString> arquivo =
        perguntas_.arquivoAbrir(this, QStringLiteral("Importar modelo"), QStringLiteral("Modelos (*.json)"));
    if (!arquivo)
        return;
    // The template is named after the file without its last extension, so "vendas.mes.json"
    // becomes "vendas.mes".
    const int id = repositorio_.importar(*arquivo, pastaAtual(), QFileInfo(*arquivo).completeBaseName());
    carregarItens();
    selecionarItem(id);
}

void ExploradorRelatorios::exportar() {
    const int item = itemAtual();
    if (!item)
        return;
    // The suggested file name is the item's name plus ".json".
    const std::optional<QString> arquivo = perguntas_.arquivoSalvar(
        this, QStringLiteral("Exportar modelo"), itens_->currentItem()->text(0) + QStringLiteral(".json"),
        QStringLiteral("Modelos (*.json)"));
    if (arquivo)
        repositorio_.exportar(item, *arquivo);
}

void ExploradorRelatorios::abrir() {
    if (const int item = itemAtual()) {
        const ModeloRelatorio modelo = repositorio_.lerModelo(item);
        // The values the queries need, asked as the service would give them from a queue row.
        QStringList parametros;
        // \b makes ":Parameter12" match nothing, so only Parameter1 to Parameter3 count.
        static const QRegularExpression kParametro(QStringLiteral(":Parameter([1-3])\\b"));
        int maior = 0;
        for (const QString& consulta : {modelo.consulta, modelo.consultaItens})
            for (auto it = kParametro.globalMatch(consulta); it.hasNext();)
                maior = std::max(maior, it.next().captured(1).toInt());
        // Every value from Parameter1 up to the highest one used in either query is asked in
        // order, so the position in the list is the parameter number. A query that uses only
        // :Parameter3 still asks for all three, and cancelling any prompt drops the preview.
        for (int n = 1; n <= maior; ++n) {
            const std::optional<QString> valor =
                perguntas_.texto(this, QStringLiteral("Visualizar"), QStringLiteral("Parameter%1:").arg(n), QString());
            if (!valor)
                return;
            parametros << *valor;
        }
        auto* previa = new JanelaPrevia(conexao_, modelo, parametros, itens_->currentItem()->text(0), perguntas_, this);
        previa->setAttribute(Qt::WA_DeleteOnClose);
        previa->show();
    }
}

void ExploradorRelatorios::editar() {
    if (const int item = itemAtual()) {
        auto* designer = new DesignerRelatorios(conexao_, item, perguntas_, this);
        designer->setAttribute(Qt::WA_DeleteOnClose);
        // The list shows the saved size and date at once.
        connect(designer, &DesignerRelatorios::salvo, this, [this](int salvo) {
            executarAcao([] {});
            selecionarItem(salvo);
        });
        designer->showMaximized();
    }
}

} // namespace talvora
