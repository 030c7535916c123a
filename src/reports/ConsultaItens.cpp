/*
 * Collects the item query's :name placeholders once, checks them against the report's columns, and
 * binds each row's values on every run. On SQL Server each run executes the text anew; on the
 * embedded database the first run builds a read-only query and later runs only rebind and
 * re-execute it.
 */
#include "reports/ConsultaItens.h"

#include "comum/Erro.h"

#include <QRegularExpression>
#include <QSqlError>

namespace talvora {
namespace {

const QRegularExpression kParametroRelatorio(QStringLiteral("^Parameter([1-3])$"));

} // namespace

ConsultaItens::ConsultaItens(Conexao& conexao, QString texto, QStringList parametros)
    : conexao_(conexao), texto_(std::move(texto)), parametros_(std::move(parametros)) {
    // The lookbehind skips "::" casts and a colon after a word character; a name used twice, such
    // as :Ordem and :Ordem, is kept once.
    static const QRegularExpression kMarcador(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    for (auto it = kMarcador.globalMatch(texto_); it.hasNext();) {
        const QString nome = it.next().captured(1);
        if (!nomes_.contains(nome))
            nomes_ << nome;
    }
}

void ConsultaItens::conferir(const QSqlRecord& colunas) const {
    for (const QString& nome : nomes_)
        if (!kParametroRelatorio.match(nome).hasMatch() && colunas.indexOf(nome) < 0)
            throw Erro(
                QStringLiteral("a consulta dos itens usa :%1, que não é um campo da consulta do relatório").arg(nome));
}

Parametros ConsultaItens::valores(const QSqlRecord& linha) const {
    Parametros v;
    for (const QString& nome : nomes_) {
        const QRegularExpressionMatch m = kParametroRelatorio.match(nome);
        // Example: Parameter2 takes parametros_ at index 1; a parameter not given binds an empty
        // text.
        v.emplace_back(nome, m.hasMatch() ? QVariant(parametros_.value(m.captured(1).toInt() - 1)) : linha.value(nome));
    }
    return v;
}

QSqlQuery& ConsultaItens::executar(const QSqlRecord& linha) {
    const Parametros v = valores(linha);
    if (!conexao_.embutido()) {
        try {
            // NoCount keeps SQL Server's row-count messages from coming ahead of the item rows.
            consulta_ = conexao_.executar(QStringLiteral("Set NoCount On;\n") + texto_, v);
        } catch (const Erro& e) {
            throw Erro(QStringLiteral("a consulta dos itens falhou: ") + e.mensagem());
        }
        return *consulta_;
    }
    if (!leitura_) {
        try {
            leitura_.emplace(conexao_, texto_, v);
        } catch (const Erro& e) {
            throw Erro(QStringLiteral("consulta dos itens: ") + e.mensagem());
        }
        return leitura_->consulta();
    }
    QSqlQuery& q = leitura_->consulta();
    // The prepared statement is reused, so only its values change from row to row.
    for (const auto& [nome, valor] : v)
        q.bindValue(QLatin1Char(':') + nome, valor);
    if (!q.exec())
        throw Erro(QStringLiteral("a consulta dos itens falhou: ") + q.lastError().text());
    return q;
}

} // namespace talvora
