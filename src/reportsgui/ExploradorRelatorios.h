#pragma once

#include "db/Conexao.h"
#include "reports/RepositorioRelatorios.h"
#include "reportsgui/Perguntas.h"

#include <QAction>
#include <QTreeWidget>
#include <QWidget>

namespace talvora {

// The report explorer: the folder tree of rb_folder beside the items of the chosen folder, and the actions on
// them (new folder or report, rename, move, delete to the recycle folder, restore, purge, import and export of a
// template file, preview, design). Every failure is shown to the operator; nothing is changed by a failed action.
class ExploradorRelatorios : public QWidget {
    Q_OBJECT
public:
    // The recycle folder's place in the tree.
    static constexpr int kLixeira = -1;

    ExploradorRelatorios(Conexao& conexao, Perguntas& perguntas, QWidget* pai = nullptr);

    // Loads the tree and shows the window; false with the reason when the repository cannot be read.
    bool executar(QString& erro);

    void atualizar();
    void selecionarPasta(int id);
    void selecionarItem(int id);
    int pastaAtual() const;
    QStringList nomesPastas() const; // "Vendas/Recibos", depth first
    QStringList nomesItens() const;  // the items of the current folder, as listed
    const QTreeWidget* lista() const { return itens_; }
    // The preview and designer windows opened from here (owned by this window).
    QList<QWidget*> janelasAbertas() const;

    QAction* acaoNovaPasta;
    QAction* acaoNovoRelatorio;
    QAction* acaoRenomear;
    QAction* acaoMover;
    QAction* acaoExcluir;
    QAction* acaoRestaurar;
    QAction* acaoPurgar;
    QAction* acaoImportar;
    QAction* acaoExportar;
    QAction* acaoAbrir;
    QAction* acaoEditar;

private:
    void criarAcoes();
    void carregarItens();
    int itemAtual() const;
    // Runs an action; an error is shown and the view reloaded.
    void executarAcao(const std::function<void()>& acao);
    void novaPasta();
    void novoRelatorio();
    void renomear();
    void mover();
    void excluir();
    void restaurar();
    void purgar();
    void importar();
    void exportar();
    void abrir();
    void editar();

    Conexao& conexao_;
    Perguntas& perguntas_;
    RepositorioRelatorios repositorio_;
    QTreeWidget* pastas_;
    QTreeWidget* itens_;
};

} // namespace talvora
