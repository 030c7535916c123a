/*
 * Keeps report templates in a folder tree stored in the rb_folder and rb_item tables, through one
 * Conexao whose sql() picks the statement form for its database. An item goes to the trash when
 * its "deleted" column gets a timestamp and comes back when that column is cleared. A name must be
 * unique among a folder's non-trashed items, which every write that places a name checks through
 * exigirNomeLivre. Templates are stored as ModeloRelatorio JSON, and only items of our format are
 * read or rewritten; import and export pass through the same methods.
 */
#include "reports/RepositorioRelatorios.h"

#include "comum/Erro.h"
#include "db/DataHora.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>

namespace talvora {
namespace {

// The widest name the columns take (varchar(60)).
constexpr int kLarguraNome = 60;
// A template file larger than this is not one of ours.
constexpr qint64 kMaiorModeloBytes = 16 * 1024 * 1024;

// itemDeConsulta reads these columns by index, so their order here must match it.
const QString kColunasItem =
    QStringLiteral(" item_id, folder_id, item_name, item_type, item_size, modified, \"deleted\" ");

// Maps one row selected with kColunasItem; positions 0 to 6 follow that list.
ItemRepositorio itemDeConsulta(const QSqlQuery& q) {
    ItemRepositorio i;
    i.id = q.value(0).toInt();
    i.pasta = q.value(1).toInt();
    i.nome = q.value(2).toString();
    i.tipo = q.value(3).toInt();
    i.tamanho = q.value(4).toLongLong();
    i.modificado = lerDataHora(q.value(5));
    i.excluido = lerDataHora(q.value(6));
    return i;
}

} // namespace

// Prefixes the table name with the form Conexao::sql picks: "QN_Principal.." in the first form,
// "QN_Principal." in the second.
QString RepositorioRelatorios::tabela(const char* nome) const {
    return conexao_.sql(QStringLiteral("QN_Principal.."), QStringLiteral("QN_Principal.")) + QLatin1String(nome);
}

// Blank names are refused. The length is checked on the text as given, while callers store it
// trimmed.
void RepositorioRelatorios::exigirNome(const QString& nome) const {
    if (nome.trimmed().isEmpty())
        throw Erro(QStringLiteral("Informe um nome"));
    if (nome.size() > kLarguraNome)
        throw Erro(QStringLiteral("O nome \"%1\" passa de %2 caracteres").arg(nome).arg(kLarguraNome));
}

QList<PastaRelatorio> RepositorioRelatorios::pastas() {
    QSqlQuery q =
        conexao_.executar(QStringLiteral("Select folder_id, folder_name, parent_id From %1 Order By folder_name")
                              .arg(tabela("rb_folder")));
    QList<PastaRelatorio> lista;
    while (q.next())
        lista << PastaRelatorio{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    return lista;
}

int RepositorioRelatorios::criarPasta(const QString& nome, int pai) {
    exigirNome(nome);
    // Sibling folders may not share a trimmed name; the same name may exist under another parent.
    if (conexao_
            .executar(QStringLiteral("Select 1 From %1 Where folder_name = :nome And parent_id = :pai")
                          .arg(tabela("rb_folder")),
                      {{"nome", nome.trimmed()}, {"pai", pai}})
            .next())
        throw Erro(QStringLiteral("Já existe uma pasta \"%1\" neste lugar").arg(nome.trimmed()));
    // Both forms return the new id as a result row. The T-SQL form collects it through OUTPUT into
    // a table variable, with NOCOUNT so that the insert's row count is not read as the result; the
    // other form uses RETURNING.
    QSqlQuery q = conexao_.executar(
        conexao_.sql(
            QStringLiteral("SET NOCOUNT ON; Declare @t Table (id int); Insert Into %1 (folder_name, parent_id) "
                           "Output Inserted.folder_id Into @t Values (:nome, :pai); Select id From @t")
                .arg(tabela("rb_folder")),
            QStringLiteral("Insert Into %1 (folder_name, parent_id) Values (:nome, :pai) Returning folder_id")
                .arg(tabela("rb_folder"))),
        {{"nome", nome.trimmed()}, {"pai", pai}});
    if (!q.next())
        throw Erro(QStringLiteral("A pasta \"%1\" não foi criada").arg(nome));
    return q.value(0).toInt();
}

void RepositorioRelatorios::renomearPasta(int id, const QString& nome) {
    exigirNome(nome);
    QSqlQuery q = conexao_.executar(
        QStringLiteral("Update %1 Set folder_name = :nome Where folder_id = :id").arg(tabela("rb_folder")),
        {{"nome", nome.trimmed()}, {"id", id}});
    // No changed row means that no folder has this id.
    if (q.numRowsAffected() != 1)
        throw Erro(QStringLiteral("A pasta %1 não existe").arg(id));
}

void RepositorioRelatorios::moverPasta(int id, int novoPai) {
    const QList<PastaRelatorio> todas = pastas();
    // Walking up from the new parent must not meet the folder itself.
    for (int p = novoPai; p != kRaiz;) {
        // Example: folder 2 holds folder 5. Moving 2 into 5 walks from 5 to its parent 2, which is
        // the folder itself, so the move is refused. A parent missing from the list is reported
        // before any update.
        if (p == id)
            throw Erro(QStringLiteral("Uma pasta não pode ir para dentro de si mesma"));
        const auto pai = std::find_if(todas.begin(), todas.end(), [p](const PastaRelatorio& f) { return f.id == p; });
        if (pai == todas.end())
            throw Erro(QStringLiteral("A pasta %1 não existe").arg(p));
        p = pai->pai;
    }
    QSqlQuery q = conexao_.executar(
        QStringLiteral("Update %1 Set parent_id = :pai Where folder_id = :id").arg(tabela("rb_folder")),
        {{"pai", novoPai}, {"id", id}});
    if (q.numRowsAffected() != 1)
        throw Erro(QStringLiteral("A pasta %1 não existe").arg(id));
}

// Refuses while the folder holds subfolders or any item, trashed ones included, so no item is left
// in a deleted folder.
void RepositorioRelatorios::excluirPasta(int id) {
    if (conexao_
            .executar(QStringLiteral("Select 1 From %1 Where parent_id = :id").arg(tabela("rb_folder")), {{"id", id}})
            .next() ||
        conexao_.executar(QStringLiteral("Select 1 From %1 Where folder_id = :id").arg(tabela("rb_item")), {{"id", id}})
            .next())
        throw Erro(QStringLiteral("A pasta não está vazia (a lixeira também conta)"));
    conexao_.executar(QStringLiteral("Delete From %1 Where folder_id = :id").arg(tabela("rb_folder")), {{"id", id}});
}

// Finds a top-level folder by its trimmed name, and creates it under kRaiz when it is absent.
int RepositorioRelatorios::pastaDeNome(const QString& nome) {
    QSqlQuery q =
        conexao_.executar(QStringLiteral("Select folder_id From %1 Where folder_name = :nome And parent_id = :raiz")
                              .arg(tabela("rb_folder")),
                          {{"nome", nome.trimmed()}, {"raiz", kRaiz}});
    if (q.next())
        return q.value(0).toInt();
    return criarPasta(nome, kRaiz);
}

// Only items not in the trash, ordered by name.
QList<ItemRepositorio> RepositorioRelatorios::itens(int pasta) {
    QSqlQuery q = conexao_.executar(QStringLiteral("Select %1 From %2 Where folder_id = :pasta And \"deleted\" Is Null "
                                                   "Order By item_name")
                                        .arg(kColunasItem, tabela("rb_item")),
                                    {{"pasta", pasta}});
    QList<ItemRepositorio> lista;
    while (q.next())
        lista << itemDeConsulta(q);
    return lista;
}

// Every trashed item across all folders, most recently deleted first.
QList<ItemRepositorio> RepositorioRelatorios::lixeira() {
    QSqlQuery q = conexao_.executar(
        QStringLiteral("Select %1 From %2 Where \"deleted\" Is Not Null Order By \"deleted\" Desc, item_name")
            .arg(kColunasItem, tabela("rb_item")));
    QList<ItemRepositorio> lista;
    while (q.next())
        lista << itemDeConsulta(q);
    return lista;
}

std::optional<ItemRepositorio> RepositorioRelatorios::item(int id) {
    QSqlQuery q = conexao_.executar(
        QStringLiteral("Select %1 From %2 Where item_id = :id").arg(kColunasItem, tabela("rb_item")), {{"id", id}});
    if (!q.next())
        return std::nullopt;
    return itemDeConsulta(q);
}

// Like item, but a missing id throws Erro.
ItemRepositorio RepositorioRelatorios::exigirItem(int id) {
    const std::optional<ItemRepositorio> i = item(id);
    if (!i)
        throw Erro(QStringLiteral("o relatório %1 não existe no repositório").arg(id));
    return *i;
}

// Passes when no other non-trashed item of the folder has this trimmed name. `exceto` is the
// item's own id for rename, move and restore, and 0 for a new item. Trashed items never block a
// name.
void RepositorioRelatorios::exigirNomeLivre(int pasta, const QString& nome, int exceto) {
    exigirNome(nome);
    if (conexao_
            .executar(QStringLiteral("Select 1 From %1 Where folder_id = :pasta And item_name = :nome And "
                                     "item_id <> :id And \"deleted\" Is Null")
                          .arg(tabela("rb_item")),
                      {{"pasta", pasta}, {"nome", nome.trimmed()}, {"id", exceto}})
            .next())
        throw Erro(QStringLiteral("Já existe um relatório \"%1\" nesta pasta").arg(nome.trimmed()));
}

void RepositorioRelatorios::renomearItem(int id, const QString& nome) {
    // The name is checked in the item's current folder.
    exigirNomeLivre(exigirItem(id).pasta, nome, id);
    conexao_.executar(QStringLiteral("Update %1 Set item_name = :nome Where item_id = :id").arg(tabela("rb_item")),
                      {{"nome", nome.trimmed()}, {"id", id}});
}

void RepositorioRelatorios::moverItem(int id, int pasta) {
    // The item keeps its name, which must be free in the target folder.
    exigirNomeLivre(pasta, exigirItem(id).nome, id);
    conexao_.executar(QStringLiteral("Update %1 Set folder_id = :pasta Where item_id = :id").arg(tabela("rb_item")),
                      {{"pasta", pasta}, {"id", id}});
}

void RepositorioRelatorios::excluirItem(int id) {
    exigirItem(id);
    // Trashing keeps the row, its folder and its template; the timestamp orders the trash.
    conexao_.executar(
        QStringLiteral("Update %1 Set \"deleted\" = GetDate() Where item_id = :id").arg(tabela("rb_item")),
        {{"id", id}});
}

void RepositorioRelatorios::restaurarItem(int id) {
    const ItemRepositorio i = exigirItem(id);
    // Another item may have taken the name in the meantime, so restoring checks it again.
    exigirNomeLivre(i.pasta, i.nome, id);
    conexao_.executar(QStringLiteral("Update %1 Set \"deleted\" = Null Where item_id = :id").arg(tabela("rb_item")),
                      {{"id", id}});
}

void RepositorioRelatorios::purgarItem(int id) {
    // Only a trashed item can be deleted for good. The delete repeats the condition, so an item
    // restored after this check is not removed.
    if (!exigirItem(id).excluido.isValid())
        throw Erro(QStringLiteral("Só um relatório da lixeira pode ser apagado de vez"));
    conexao_.executar(
        QStringLiteral("Delete From %1 Where item_id = :id And \"deleted\" Is Not Null").arg(tabela("rb_item")),
        {{"id", id}});
}

ModeloRelatorio RepositorioRelatorios::lerModelo(int id) {
    const ItemRepositorio i = exigirItem(id);
    // Trashed items and other formats are refused before the template column is read.
    if (i.excluido.isValid())
        throw Erro(QStringLiteral("o relatório %1 (\"%2\") está na lixeira").arg(id).arg(i.nome));
    if (!i.nossoFormato())
        throw Erro(QStringLiteral("formato não suportado: o relatório %1 (\"%2\") é do tipo %3")
                       .arg(id)
                       .arg(i.nome)
                       .arg(i.tipo));
    QSqlQuery q = conexao_.executar(
        QStringLiteral("Select template From %1 Where item_id = :id").arg(tabela("rb_item")), {{"id", id}});
    q.next();
    return ModeloRelatorio::deJson(q.value(0).toByteArray());
}

int RepositorioRelatorios::gravarNovo(int pasta, const QString& nome, const ModeloRelatorio& modelo) {
    // item_size records the JSON's byte count. The new id comes back the same way as in
    // criarPasta.
    exigirNomeLivre(pasta, nome, 0);
    const QByteArray bytes = modelo.paraJson();
    const Parametros parametros{{"pasta", pasta},
                                {"nome", nome.trimmed()},
                                {"tipo", ModeloRelatorio::kItemType},
                                {"tamanho", bytes.size()},
                                {"modelo", bytes}};
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral("SET NOCOUNT ON; Declare @t Table (id int); Insert Into %1 (folder_id, item_name, "
                                    "item_type, item_size, modified, template) Output Inserted.item_id Into @t "
                                    "Values (:pasta, :nome, :tipo, :tamanho, GetDate(), :modelo); Select id From @t")
                         .arg(tabela("rb_item")),
                     QStringLiteral("Insert Into %1 (folder_id, item_name, item_type, item_size, modified, template) "
                                    "Values (:pasta, :nome, :tipo, :tamanho, GetDate(), :modelo) Returning item_id")
                         .arg(tabela("rb_item"))),
        parametros);
    if (!q.next())
        throw Erro(QStringLiteral("O relatório \"%1\" não foi gravado").arg(nome));
    return q.value(0).toInt();
}

void RepositorioRelatorios::gravarModelo(int id, const ModeloRelatorio& modelo) {
    const ItemRepositorio i = exigirItem(id);
    if (!i.nossoFormato())
        throw Erro(QStringLiteral("formato não suportado: o relatório %1 (\"%2\") é do tipo %3 e não será alterado")
                       .arg(id)
                       .arg(i.nome)
                       .arg(i.tipo));
    const QByteArray bytes = modelo.paraJson();
    // The item_type condition restricts the write to items of our format.
    conexao_.executar(QStringLiteral("Update %1 Set template = :modelo, item_size = :tamanho, modified = GetDate() "
                                     "Where item_id = :id And item_type = :tipo")
                          .arg(tabela("rb_item")),
                      {{"modelo", bytes}, {"tamanho", bytes.size()}, {"id", id}, {"tipo", ModeloRelatorio::kItemType}});
}

int RepositorioRelatorios::importar(const QString& arquivo, int pasta, const QString& nome) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, f.errorString()));
    // The size is checked before reading, so a file over 16 MiB is never loaded. The contents
    // become a template before anything is written, and gravarNovo's name rules apply.
    if (f.size() > kMaiorModeloBytes)
        throw Erro(QStringLiteral("formato não suportado: %1 tem %2 bytes").arg(arquivo).arg(f.size()));
    return gravarNovo(pasta, nome, ModeloRelatorio::deJson(f.readAll()));
}

void RepositorioRelatorios::exportar(int id, const QString& arquivo) {
    // Goes through lerModelo, so trashed items and other formats are refused, and the file holds
    // the template as paraJson writes it again.
    const QByteArray bytes = lerModelo(id).paraJson();
    // Written beside and renamed over: a failed export never leaves a truncated file where one was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()));
}

} // namespace talvora
