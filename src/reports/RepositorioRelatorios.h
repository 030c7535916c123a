#pragma once

#include "db/Conexao.h"
#include "reports/ModeloRelatorio.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace talvora {

struct PastaRelatorio {
    int id = 0;
    QString nome;
    int pai = 0; // kRaiz for a folder at the top
};

struct ItemRepositorio {
    int id = 0;
    int pasta = 0;
    QString nome;
    int tipo = 0;
    qint64 tamanho = 0;
    QDateTime modificado;
    QDateTime excluido; // invalid unless the item is in the recycle folder

    bool nossoFormato() const { return tipo == ModeloRelatorio::kItemType; }
};

// The folders (rb_folder) and items (rb_item) of the report repository in QN_Principal, whatever the
// connection's current database. An item is deleted by setting its `deleted` date: it then lives in the
// recycle folder until it is restored or purged. Names are unique within a folder. Every failure throws Erro.
class RepositorioRelatorios {
public:
    static constexpr int kRaiz = 0;

    explicit RepositorioRelatorios(Conexao& conexao) : conexao_(conexao) {}

    QList<PastaRelatorio> pastas();
    int criarPasta(const QString& nome, int pai);
    void renomearPasta(int id, const QString& nome);
    // A folder cannot move into itself or below itself.
    void moverPasta(int id, int novoPai);
    // Only an empty folder (no folders, no items, deleted ones included) is removed.
    void excluirPasta(int id);
    // The folder of that name at the top, created when there is none.
    int pastaDeNome(const QString& nome);

    // Items of a folder that are not deleted, by name.
    QList<ItemRepositorio> itens(int pasta);
    // Deleted items, most recently deleted first.
    QList<ItemRepositorio> lixeira();
    std::optional<ItemRepositorio> item(int id);
    void renomearItem(int id, const QString& nome);
    void moverItem(int id, int pasta);
    void excluirItem(int id);
    void restaurarItem(int id);
    // Removes a deleted item for good; an item not in the recycle folder is refused.
    void purgarItem(int id);

    // The report of an item; throws Erro naming the item when it does not exist, is deleted or is of
    // another format ("formato não suportado").
    ModeloRelatorio lerModelo(int id);
    int gravarNovo(int pasta, const QString& nome, const ModeloRelatorio& modelo);
    // Replaces the report of an item of our format; an item of another type is never overwritten.
    void gravarModelo(int id, const ModeloRelatorio& modelo);

    // A template file: checked to be a complete report of ours before anything is stored.
    int importar(const QString& arquivo, int pasta, const QString& nome);
    void exportar(int id, const QString& arquivo);

private:
    QString tabela(const char* nome) const;
    ItemRepositorio exigirItem(int id);
    void exigirNomeLivre(int pasta, const QString& nome, int exceto);
    void exigirNome(const QString& nome) const;

    Conexao& conexao_;
};

} // namespace talvora
