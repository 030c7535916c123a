/*
 * Gives an embedded SQLite connection the SQL Server behaviour the statements expect:
 * registrarFuncoesSqlite installs GetDate(), ContemTexto() and the SQLSERVER collation on each
 * opened connection. handleSqlite pulls the native handle out of the Qt driver for those calls and
 * for other native SQLite use. arquivoSubstituido asks the file layer whether an attached
 * database's file was moved or removed.
 */
#include "db/FuncoesSqlite.h"

#include "comum/Erro.h"
#include "db/DataHora.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace talvora {
namespace {

void getDate(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* relogio = static_cast<const Relogio*>(sqlite3_user_data(ctx));
    // SQLITE_TRANSIENT makes SQLite copy the text, since the QByteArray is freed when this
    // returns.
    const QByteArray texto = textoDataHora(relogio->agora()).toUtf8();
    sqlite3_result_text(ctx, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
}

// Only spaces count as trailing blanks, so "ab  " and "AB" compare equal (0) under the collation.
QString semBrancosFinais(const void* dados, int tamanho) {
    QString s = QString::fromUtf8(static_cast<const char*>(dados), tamanho);
    qsizetype fim = s.size();
    while (fim > 0 && s.at(fim - 1) == QLatin1Char(' '))
        --fim;
    s.truncate(fim);
    return s;
}

int comparaSqlServer(void*, int tamanhoA, const void* a, int tamanhoB, const void* b) {
    return QString::compare(semBrancosFinais(a, tamanhoA), semBrancosFinais(b, tamanhoB), Qt::CaseInsensitive);
}

QString textoDe(sqlite3_value* v) {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form just
    // produced.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// SQLite's LIKE folds ASCII letters only; SQL Server's usual collation folds every letter's case and keeps
// accents apart.
void contemTexto(sqlite3_context* ctx, int, sqlite3_value** args) {
    // Either argument NULL gives NULL, as a SQL Server comparison with NULL would.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, textoDe(args[0]).contains(textoDe(args[1]), Qt::CaseInsensitive) ? 1 : 0);
}

} // namespace

sqlite3* handleSqlite(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Anything other than a non-null handle registered as "sqlite3*" is treated as no open
    // embedded connection.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(v.constData()))
        throw Erro(QStringLiteral("Banco embutido indisponível"));
    return *static_cast<sqlite3* const*>(v.constData());
}

bool arquivoSubstituido(const QSqlDatabase& db, const QString& banco) {
    int movido = 0;
    const QByteArray nome = banco.toUtf8();
    const int r = sqlite3_file_control(handleSqlite(db), nome.constData(), SQLITE_FCNTL_HAS_MOVED, &movido);
    // The Windows file layer cannot tell, and needs not: Windows refuses to move or remove a file held open. Taken
    // for moved, every check closed and reopened the embedded database there.
    if (r == SQLITE_NOTFOUND)
        return false;
    // Any other failure counts as moved, so the caller closes and reopens.
    if (r != SQLITE_OK)
        return true;
    return movido != 0;
}

void registrarFuncoesSqlite(QSqlDatabase& db, const Relogio& relogio) {
    sqlite3* h = handleSqlite(db);
    // Only the clock's address is kept as user data, so the Relogio must outlive the connection; a
    // failed registration throws and leaves the earlier ones in place.
    if (sqlite3_create_function_v2(h, "GetDate", 0, SQLITE_UTF8, const_cast<Relogio*>(&relogio), &getDate, nullptr,
                                   nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, kContemTexto, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &contemTexto,
                                   nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_collation_v2(h, kColacaoSqlServer, SQLITE_UTF8, nullptr, &comparaSqlServer, nullptr) !=
            SQLITE_OK)
        throw Erro(QString::fromUtf8(sqlite3_errmsg(h)));
}

} // namespace talvora
