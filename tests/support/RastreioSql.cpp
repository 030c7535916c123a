/*
 * Records statements by hooking SQLite's statement trace on the connection's raw handle for the
 * lifetime of a RastreioSql, appending each statement's text with its bound values to comandos.
 * escritas then filters that list by leading keyword, and planoConsulta runs EXPLAIN QUERY PLAN
 * through the same connection.
 */
#include "support/RastreioSql.h"

#include "db/FuncoesSqlite.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace talvora::teste {
namespace {

int anotar(unsigned, void* contexto, void* comando, void*) {
    // sqlite3_expanded_sql puts the bound values into the text. It can return null, in which case
    // nothing is recorded; the string must be released with sqlite3_free.
    char* texto = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(comando));
    if (texto) {
        static_cast<QStringList*>(contexto)->append(QString::fromUtf8(texto));
        sqlite3_free(texto);
    }
    return 0;
}

} // namespace

RastreioSql::RastreioSql(Conexao& conexao) : conexao_(conexao) {
    sqlite3_trace_v2(handleSqlite(conexao_.banco()), SQLITE_TRACE_STMT, &anotar, &comandos);
}

RastreioSql::~RastreioSql() {
    // Removing the callback stops SQLite from appending into comandos after the object is gone.
    sqlite3_trace_v2(handleSqlite(conexao_.banco()), 0, nullptr, nullptr);
}

QStringList RastreioSql::escritas() const {
    static const QRegularExpression escrita(QStringLiteral("^\\s*(CREATE|ALTER|DROP|INSERT|UPDATE|DELETE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return comandos.filter(escrita);
}

QStringList planoConsulta(Conexao& conexao, const QString& sql) {
    QSqlQuery plano = conexao.executar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList passos;
    while (plano.next())
        passos << plano.value(3).toString();
    return passos;
}

} // namespace talvora::teste
