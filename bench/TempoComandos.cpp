/*
 * Sums SQLite's profile reports for one connection into tempos, keyed by statement text. The
 * constructor installs registrar with tempos as its context, and the destructor removes it.
 * imprimir ranks the statements by total time.
 */
#include "TempoComandos.h"

#include "db/FuncoesSqlite.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace talvora {
namespace {

int registrar(unsigned tipo, void* contexto, void* comando, void* nanossegundos) {
    if (tipo != SQLITE_TRACE_PROFILE)
        return 0;
    auto* tempos = static_cast<QHash<QString, TempoComandos::Tempo>*>(contexto);
    // One line per statement whatever row key is written into it.
    static const QRegularExpression numero(QStringLiteral("\\b\\d+\\b"));
    // simplified collapses whitespace, so statements that differ only in layout also share an
    // entry.
    const QString texto = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(comando))).simplified();
    auto& t = (*tempos)[QString(texto).replace(numero, QStringLiteral("N"))];
    ++t.vezes;
    // For profile events, the fourth argument points to the statement's run time in nanoseconds.
    t.nanossegundos += qint64(*static_cast<sqlite3_int64*>(nanossegundos));
    return 0;
}

} // namespace

TempoComandos::TempoComandos(Conexao& conexao) : conexao_(conexao) {
    // Replaces any trace callback that was already on this connection.
    sqlite3_trace_v2(handleSqlite(conexao_.banco()), SQLITE_TRACE_PROFILE, registrar, &tempos);
}

TempoComandos::~TempoComandos() {
    sqlite3_trace_v2(handleSqlite(conexao_.banco()), 0, nullptr, nullptr);
}

void TempoComandos::imprimir(int quantos, int porEnvio) const {
    QList<QPair<QString, Tempo>> lista;
    for (auto it = tempos.cbegin(); it != tempos.cend(); ++it)
        lista.append({it.key(), it.value()});
    // Longest total first.
    std::sort(lista.begin(), lista.end(),
              [](const auto& a, const auto& b) { return a.second.nanossegundos > b.second.nanossegundos; });
    std::printf("      %9s %6s  statement (ms in SQLite and runs, per tick)\n", "ms", "runs");
    // Both columns are divided by porEnvio, so 300 ms over 100 runs with porEnvio 100 prints 3.000
    // and 1.00. The text is cut at 150 characters.
    for (qsizetype i = 0; i < std::min<qsizetype>(quantos, lista.size()); ++i)
        std::printf("      %9.3f %6.2f  %s\n", double(lista[i].second.nanossegundos) / 1e6 / porEnvio,
                    double(lista[i].second.vezes) / porEnvio, qPrintable(lista[i].first.left(150)));
}

} // namespace talvora
