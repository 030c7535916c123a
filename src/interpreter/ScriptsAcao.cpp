/*
 * Fills and runs the SQL scripts of actions. Montar_Script fills the placeholders, and both public
 * methods go through executar, which picks the SQLite or the SQL Server path by the connection.
 * Each path returns the Registro column's texts and a count of changed rows in a Resultado. The
 * public methods turn a thrown Erro into a logged failure and an empty or zero result.
 */
#include "interpreter/ScriptsAcao.h"

#include "comum/Erro.h"
#include "db/FuncoesSqlite.h"

#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace talvora {
namespace {

// Doubling each single quote keeps an inserted value inside a quoted SQL literal: O'Neil becomes
// O''Neil.
QString dobrarAspas(QString texto) {
    return texto.replace(QLatin1Char('\''), QStringLiteral("''"));
}

const QString kRegistro = QStringLiteral("Registro");

Erro semColunaRegistro() {
    return Erro(QStringLiteral("o resultado do script não tem a coluna Registro"));
}

} // namespace

QString SubstituiStr(const QString& S, const QString& Localizar, const QString& Substituir) {
    // An empty Localizar counts as not found, so the text comes back unchanged instead of getting
    // Substituir inserted at position 0.
    const qsizetype posicao = Localizar.isEmpty() ? -1 : S.indexOf(Localizar);
    if (posicao < 0)
        return S;
    QString r = S;
    // Only the first occurrence changes: "a<Valor>b<Valor>" filled with "1" gives "a1b<Valor>".
    return r.replace(posicao, Localizar.size(), Substituir);
}

QString Montar_Script(const QString& pFone, const QString& pValor, const QString& pScript) {
    return SubstituiStr(SubstituiStr(pScript, QStringLiteral("<Fone>"), dobrarAspas(pFone)), QStringLiteral("<Valor>"),
                        dobrarAspas(pValor));
}

QString ScriptsAcao::Busca_Resultado_Script(const QString& pScript) {
    try {
        QString resposta;
        // Each row's text is followed by LF, so rows "a" and "b" give "a\nb\n".
        for (const QString& registro : executar(pScript, true).registros)
            resposta += registro + QLatin1Char('\n');
        return resposta;
    } catch (const Erro& e) {
        armazem_.RegistrarFalha(QString(), QStringLiteral("Erro na função: 'Busca_Resultado_Script'"), e.mensagem());
        return {};
    }
}

int ScriptsAcao::Executar_Script(const QString& pScript) {
    try {
        // No rows are asked for, so a script without a Registro column does not fail here.
        return executar(pScript, false).alteradas;
    } catch (const Erro& e) {
        armazem_.GravarLog(QString(), QString(), e.mensagem());
        registro_.adicionar(QStringLiteral("Erro ao enviar: ") + e.mensagem());
        return 0;
    }
}

ScriptsAcao::Resultado ScriptsAcao::executar(const QString& script, bool registros) {
    return conexao_.embutido() ? executarSqlite(script, registros) : executarSqlServer(script, registros);
}

ScriptsAcao::Resultado ScriptsAcao::executarSqlServer(const QString& script, bool registros) {
    // Run as written, not prepared: the driver would take a ":name" inside the script for a parameter.
    QSqlQuery q(conexao_.banco());
    // The results are read once, front to back, so the driver need not keep earlier rows.
    q.setForwardOnly(true);
    if (!q.exec(script))
        throw Erro(q.lastError().text());
    Resultado r;
    if (!registros) {
        r.alteradas = q.numRowsAffected();
        return r;
    }
    // Counts of data-changing statements come first in a batch; the rows are in its result set.
    while (!q.isSelect() && q.nextResult()) {
    }
    // A batch that ends without a select yields no rows and no error.
    if (!q.isSelect())
        return r;
    const int coluna = q.record().indexOf(kRegistro);
    if (coluna < 0)
        throw semColunaRegistro();
    while (q.next())
        r.registros << q.value(coluna).toString();
    return r;
}

ScriptsAcao::Resultado ScriptsAcao::executarSqlite(const QString& script, bool registros) {
    sqlite3* h = handleSqlite(conexao_.banco());
    const QByteArray texto = script.toUtf8();
    const char* resto = texto.constData();
    const char* fim = resto + texto.size();
    // The counter covers the whole connection, so the difference taken at the end counts all the
    // script's statements: 10 before and 13 after gives 3.
    const int mudancasAntes = sqlite3_total_changes(h);
    Resultado r;
    bool semRegistro = false; // of the last statement that returns rows
    while (resto < fim) {
        sqlite3_stmt* comando = nullptr;
        const char* proximo = nullptr;
        // Only the first statement in the remaining text is compiled, and proximo points past it,
        // so the loop walks the script statement by statement.
        if (sqlite3_prepare_v2(h, resto, int(fim - resto), &comando, &proximo) != SQLITE_OK)
            throw Erro(QString::fromUtf8(sqlite3_errmsg(h)));
        resto = proximo;
        if (!comando)
            continue; // blanks or a comment after the last statement
        // Finalizes the statement on every way out, including the throws below.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> libera(comando, &sqlite3_finalize);
        const int colunas = sqlite3_column_count(comando);
        int coluna = -1;
        // The name is matched without case, and the last matching column wins.
        for (int i = 0; i < colunas; ++i)
            if (QString::fromUtf8(sqlite3_column_name(comando, i)).compare(kRegistro, Qt::CaseInsensitive) == 0)
                coluna = i;
        QStringList linhas;
        int passo;
        // Rows are stepped even when there is no Registro column, so every statement runs to its
        // end.
        while ((passo = sqlite3_step(comando)) == SQLITE_ROW)
            if (coluna >= 0)
                linhas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, coluna)),
                                            sqlite3_column_bytes(comando, coluna));
        if (passo != SQLITE_DONE)
            throw Erro(QString::fromUtf8(sqlite3_errmsg(h)));
        // Only statements that have result columns replace the rows. A later UPDATE keeps an
        // earlier SELECT's rows, while a later SELECT replaces them.
        if (colunas > 0) {
            semRegistro = coluna < 0;
            r.registros = linhas;
        }
    }
    // Only the last statement that returns rows must have Registro; an earlier one without it does
    // not matter.
    if (registros && semRegistro)
        throw semColunaRegistro();
    r.alteradas = sqlite3_total_changes(h) - mudancasAntes;
    return r;
}

} // namespace talvora
