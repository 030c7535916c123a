/*
 * Rebuilds a SQLite table with one extra column. lerTabela reads the table's exact name, CREATE
 * statement, columns, indexes, triggers and AUTOINCREMENT counter from the attached database's
 * catalog. reconstruir then replays the create, copy, drop and rename sequence with them.
 * reconstruirComColuna reads before opening a savepoint, then runs the rebuild inside it with the
 * legacy rename rules on, undoing everything on an Erro.
 */
#include "schema/ReconstrucaoSqlite.h"

#include "comum/Erro.h"
#include "db/Citacao.h"

#include <QRegularExpression>
#include <QStringList>

namespace talvora {
namespace {

QString identificador(const QString& nome) {
    return citar(nome, QLatin1Char('"'), QLatin1Char('"'));
}

// The catalog stores CREATE INDEX and CREATE TRIGGER without their database; run elsewhere they need it back.
QString noBanco(const QString& criacao, const QString& banco) {
    static const QRegularExpression inicio(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?(INDEX|TRIGGER)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inicio.match(criacao);
    if (!m.hasMatch())
        throw Erro(QStringLiteral("Unexpected schema statement: %1").arg(criacao));
    // Example: "CREATE UNIQUE INDEX IX_A ON T (C)" with banco M7_Real becomes "CREATE UNIQUE INDEX
    // M7_Real.IX_A ON T (C)". A statement that starts any other way throws.
    return criacao.left(m.capturedEnd()) + banco + QLatin1Char('.') + criacao.mid(m.capturedEnd());
}

// Everything the rebuild needs from the catalog, read before any change so it survives the drop.
struct Tabela {
    QString nome;
    QString criacao;
    QStringList colunas;
    QStringList dependentes; // indexes and triggers
    // Left invalid when the database has no sqlite_sequence or no row for the table, so no counter
    // is restored.
    QVariant sequencia;
};

Tabela lerTabela(Conexao& c, const QString& banco, const QString& tabela) {
    Tabela t;
    // COLLATE NOCASE finds the table in any letter case; t.nome then keeps the catalog's own
    // spelling, which every later query uses.
    QSqlQuery q = c.executar(
        QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE")
            .arg(banco),
        {{"t", tabela}});
    if (!q.next())
        throw Erro(QStringLiteral("no such table: %1.%2").arg(banco, tabela));
    t.nome = q.value(0).toString();
    t.criacao = q.value(1).toString();
    // Columns are read in declaration order, so the copy's SELECT lines up with the new table's
    // leading columns.
    q = c.executar(QStringLiteral("SELECT name FROM pragma_table_info(:t, :b) ORDER BY cid"),
                   {{"t", t.nome}, {"b", banco}});
    while (q.next())
        t.colunas << identificador(q.value(0).toString());
    // sql IS NOT NULL leaves out the automatic indexes of UNIQUE and PRIMARY KEY constraints,
    // which the new CREATE TABLE makes again by itself.
    q = c.executar(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type IN ('index', 'trigger') AND "
                                  "tbl_name = :t AND sql IS NOT NULL ORDER BY type, rowid")
                       .arg(banco),
                   {{"t", t.nome}});
    while (q.next())
        t.dependentes << q.value(0).toString();
    // sqlite_sequence exists only after an AUTOINCREMENT table was created in that database, so it
    // is looked up before being read.
    q = c.executar(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = 'sqlite_sequence'").arg(banco));
    if (q.next()) {
        q = c.executar(QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = :t").arg(banco),
                       {{"t", t.nome}});
        if (q.next())
            t.sequencia = q.value(0);
    }
    return t;
}

void reconstruir(Conexao& c, const QString& banco, const Tabela& t, const QString& definicaoColuna) {
    // The column list lies between the first "(" and the last ")"; any text after that last ")" is
    // carried over unchanged.
    const qsizetype abre = t.criacao.indexOf(QLatin1Char('('));
    const qsizetype fecha = t.criacao.lastIndexOf(QLatin1Char(')'));
    if (abre < 0 || fecha < abre)
        throw Erro(QStringLiteral("Unexpected table definition: %1").arg(t.criacao));
    const QString nova = t.nome + QStringLiteral("_reconstrucao");
    const QString novaQualificada = banco + QLatin1Char('.') + identificador(nova);
    const QString antiga = banco + QLatin1Char('.') + identificador(t.nome);
    // Example: "CREATE TABLE T (A Int, B Text)" with "C DateTime" gives "CREATE TABLE
    // M7_Real."T_reconstrucao" (A Int, B Text, C DateTime)".
    c.executar(QStringLiteral("CREATE TABLE %1 %2, %3%4")
                   .arg(novaQualificada, t.criacao.mid(abre, fecha - abre), definicaoColuna, t.criacao.mid(fecha)));
    const QString colunas = t.colunas.join(QStringLiteral(", "));
    // The new column's name is the definition's first space-separated word, so the definition must
    // begin with the bare name.
    const QString nomeColuna = definicaoColuna.section(QLatin1Char(' '), 0, 0);
    // NULL is given explicitly, so old rows get NULL rather than the new column's default.
    c.executar(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, NULL FROM %4")
                   .arg(novaQualificada, colunas, identificador(nomeColuna), antiga));
    c.executar(QStringLiteral("DROP TABLE %1").arg(antiga));
    c.executar(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(novaQualificada, identificador(t.nome)));
    // The copy raised the new counter only to the largest copied key. MAX brings back a higher
    // value that deleted rows had left in the old counter.
    if (t.sequencia.isValid())
        c.executar(QStringLiteral("UPDATE %1.sqlite_sequence SET seq = MAX(seq, :seq) WHERE name = :t").arg(banco),
                   {{"seq", t.sequencia}, {"t", t.nome}});
    // Dependents are recreated only after the rename, since they name the table by its original
    // name; noBanco puts each back in the right database.
    for (const QString& criacao : t.dependentes)
        c.executar(noBanco(criacao, banco));
}

} // namespace

void reconstruirComColuna(Conexao& conexao, const QString& banco, const QString& tabela,
                          const QString& definicaoColuna) {
    // Read before the savepoint, so a missing table throws with nothing to undo.
    const Tabela t = lerTabela(conexao, banco, tabela);
    conexao.executar(QStringLiteral("SAVEPOINT reconstrucao"));
    // A view over the table would stop the rename while the old table is gone; the legacy rename rules do
    // not check the rest of the schema, and the view finds the table again under its own name.
    conexao.executar(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        reconstruir(conexao, banco, t, definicaoColuna);
    } catch (const Erro&) {
        // ROLLBACK TO undoes the rebuild but leaves the savepoint open, so RELEASE is still needed
        // to end it.
        conexao.executar(QStringLiteral("ROLLBACK TO reconstrucao"));
        conexao.executar(QStringLiteral("RELEASE reconstrucao"));
        conexao.executar(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    conexao.executar(QStringLiteral("RELEASE reconstrucao"));
    conexao.executar(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

} // namespace talvora
