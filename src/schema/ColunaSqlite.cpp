/*
 * Translates SQL Server column types into SQLite ones by three case-insensitive regex rewrites. It
 * also adds a column to an attached table, choosing between a plain ALTER TABLE and a full
 * rebuild. The rebuild is taken only when the type carries a GetDate default and the table already
 * has at least one row.
 */
#include "schema/ColunaSqlite.h"

#include "schema/ReconstrucaoSqlite.h"

#include <QRegularExpression>

namespace talvora {
namespace {

// The \b anchors the match at a word start, and the optional N lets NVarchar(Max) become Text as
// well.
const QRegularExpression kVarcharMax(QStringLiteral("\\bN?Varchar\\s*\\(\\s*Max\\s*\\)"),
                                     QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kVarbinaryMax(QStringLiteral("\\bVarbinary\\s*\\(\\s*Max\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kPadraoGetDate(QStringLiteral("\\bDefault\\s+GetDate\\s*\\(\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);

} // namespace

QString tipoSqlite(const QString& tipoSqlServer) {
    QString tipo = tipoSqlServer;
    tipo.replace(kVarcharMax, QStringLiteral("Text"));
    tipo.replace(kVarbinaryMax, QStringLiteral("Blob"));
    tipo.replace(kPadraoGetDate, QStringLiteral("Default (strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"));
    return tipo;
}

void adicionarColunaSqlite(Conexao& conexao, const QString& banco, const QString& tabela, const QString& campo,
                           const QString& tipoSqlServer) {
    const QString definicao = campo + QLatin1Char(' ') + tipoSqlite(tipoSqlServer);
    // The original type is tested, not the translated one, since the strftime default no longer
    // matches the pattern. An empty table takes the plain ALTER TABLE below.
    if (kPadraoGetDate.match(tipoSqlServer).hasMatch() &&
        conexao.executar(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(banco, tabela)).next()) {
        reconstruirComColuna(conexao, banco, tabela, definicao);
        return;
    }
    conexao.executar(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3").arg(banco, tabela, definicao));
}

} // namespace talvora
