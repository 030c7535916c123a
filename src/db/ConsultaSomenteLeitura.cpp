#include "db/ConsultaSomenteLeitura.h"

#include "comum/Erro.h"
#include "db/FuncoesSqlite.h"

#include <QSqlError>
#include <sqlite3.h>

namespace talvora {
namespace {

const QString kRecusada = QStringLiteral("a consulta só pode ler dados: ");
const QString kFalhou = QStringLiteral("a consulta falhou: ");

// Prepares each statement of the text once, so that a refusal names what it refused and a second statement is
// refused before anything runs (QtSql would only say it cannot run several).
void conferirLeitura(sqlite3* h, const QString& texto, AutorizadorLeitura& autorizador) {
    const QByteArray utf8 = texto.toUtf8();
    const char* resto = utf8.constData();
    const char* const fim = resto + utf8.size();
    int comandos = 0;
    while (resto < fim) {
        sqlite3_stmt* comando = nullptr;
        const char* proximo = nullptr;
        autorizador.esquecerRecusa();
        const int rc = sqlite3_prepare_v2(h, resto, int(fim - resto), &comando, &proximo);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> libera(comando, &sqlite3_finalize);
        if (rc != SQLITE_OK) {
            if (!autorizador.recusa().isEmpty())
                throw Erro(kRecusada + autorizador.recusa() + QStringLiteral(" não é permitido"));
            throw Erro(kFalhou + QString::fromUtf8(sqlite3_errmsg(h)));
        }
        resto = proximo;
        if (!comando) // blanks or a comment after the last semicolon
            continue;
        if (++comandos > 1)
            throw Erro(kRecusada + QStringLiteral("um só comando Select é permitido, a consulta tem mais de um"));
        if (!sqlite3_stmt_readonly(comando))
            throw Erro(kRecusada + QStringLiteral("o comando altera o banco"));
    }
}

} // namespace

ConsultaSomenteLeitura::ConsultaSomenteLeitura(Conexao& conexao, const QString& texto, const Parametros& parametros)
    : conexao_(conexao) {
    if (conexao_.embutido())
        executarEmbutido(texto, parametros);
    else
        executarSqlServer(texto, parametros);
    // A statement that returns no rows is no report query, whatever it did (on SQL Server it was undone).
    if (!consulta_->isSelect()) {
        desfazer();
        throw Erro(kRecusada + QStringLiteral("o comando não devolve linhas"));
    }
}

ConsultaSomenteLeitura::~ConsultaSomenteLeitura() {
    desfazer();
}

void ConsultaSomenteLeitura::executarEmbutido(const QString& texto, const Parametros& parametros) {
    ConfigConexao config = conexao_.config();
    config.somenteLeitura = true;
    leitura_.emplace(config, &conexao_.relogio());
    leitura_->abrir();
    autorizador_ = std::make_unique<AutorizadorLeitura>(handleSqlite(leitura_->banco()));
    conferirLeitura(handleSqlite(leitura_->banco()), texto, *autorizador_);
    try {
        consulta_ = leitura_->executar(texto, parametros);
    } catch (const Erro& e) {
        throw Erro(kFalhou + e.mensagem());
    }
}

void ConsultaSomenteLeitura::executarSqlServer(const QString& texto, const Parametros& parametros) {
    QSqlDatabase db = conexao_.banco();
    if (!db.transaction())
        throw Erro(kFalhou + QStringLiteral("não foi possível abrir a transação: ") + db.lastError().text());
    emTransacao_ = true;
    try {
        // Row counts of statements before the select would come first and hide its rows.
        consulta_ = conexao_.executar(QStringLiteral("Set NoCount On;\n") + texto, parametros);
    } catch (const Erro& e) {
        desfazer();
        throw Erro(kFalhou + e.mensagem());
    }
}

void ConsultaSomenteLeitura::desfazer() {
    // The result is read to its end before the next statement on the connection.
    if (consulta_)
        consulta_->finish();
    if (!emTransacao_)
        return;
    emTransacao_ = false;
    QSqlDatabase db = conexao_.banco();
    // A connection that died took its transaction with it; anything else is worth a line.
    if (!db.rollback())
        qWarning("Falha ao desfazer a transação da consulta: %s", qUtf8Printable(db.lastError().text()));
}

} // namespace talvora
