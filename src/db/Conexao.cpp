#include "db/Conexao.h"

#include "comum/Erro.h"
#include "db/DataHora.h"
#include "db/FuncoesSqlite.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>

namespace talvora {
namespace {

QAtomicInt contadorConexoes;

QString mensagemDe(const QSqlError& erro) {
    const QString texto = erro.text().trimmed();
    return texto.isEmpty() ? QStringLiteral("Unknown database error") : texto;
}

// Braces protect values that hold ';' or '}' (the latter doubled) in an ODBC connection string.
QString chaveOdbc(const QString& valor) {
    QString v = valor;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

} // namespace

Conexao::Conexao(ConfigConexao config, const Relogio* relogioEmbutido)
    : config_(std::move(config)), relogio_(relogioEmbutido ? relogioEmbutido : &relogioSistema_),
      nome_(QStringLiteral("talvora-%1").arg(contadorConexoes.fetchAndAddRelaxed(1))),
      bancoAtual_(config_.bancoPadrao) {}

Conexao::~Conexao() {
    fechar();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase Conexao::banco() const { return QSqlDatabase::database(nome_, false); }

bool Conexao::conectado() const { return QSqlDatabase::contains(nome_) && banco().isOpen(); }

void Conexao::fechar() {
    if (QSqlDatabase::contains(nome_)) {
        QSqlDatabase db = banco();
        db.close();
    }
}

void Conexao::abrir() {
    fechar();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);
    QSqlDatabase db = QSqlDatabase::addDatabase(embutido() ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), nome_);
    bancoAtual_ = config_.bancoPadrao;
    if (embutido())
        abrirEmbutido(db);
    else
        abrirSqlServer(db);
}

void Conexao::abrirEmbutido(QSqlDatabase& db) {
    const QDir pasta(config_.pastaDados);
    if (config_.pastaDados.isEmpty() || !pasta.exists())
        throw Erro(QStringLiteral("Embedded data folder not found: %1").arg(config_.pastaDados));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        throw Erro(mensagemDe(db.lastError()));
    registrarFuncoesSqlite(db, *relogio_);
    for (const auto nome : {"QN_Principal", "M7_Real", "M7_Docs"}) {
        const QString arquivo = pasta.absoluteFilePath(QLatin1String(nome) + QStringLiteral(".db"));
        executar(QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(QLatin1String(nome)), {{"arquivo", arquivo}});
        // Another program (the ERP) writes into the same files: wait for its locks instead of failing.
        executar(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(QLatin1String(nome)));
    }
    executar(QStringLiteral("PRAGMA busy_timeout = 5000"));
}

void Conexao::abrirSqlServer(QSqlDatabase& db) {
    QString cadeia = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                         .arg(chaveOdbc(config_.driverOdbc), chaveOdbc(config_.servidor),
                              chaveOdbc(config_.bancoPadrao), chaveOdbc(config_.usuario), chaveOdbc(config_.senha));
    if (config_.driverOdbc.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
        cadeia += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    db.setDatabaseName(cadeia);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                             .arg(config_.timeoutLoginSegundos));
    if (!db.open())
        throw Erro(mensagemDe(db.lastError()));
}

QSqlQuery Conexao::executar(const QString& texto, const Parametros& parametros) {
    if (!conectado())
        throw Erro(QStringLiteral("Connection is not open"));
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    if (!q.prepare(texto))
        throw Erro(mensagemDe(q.lastError()));
    for (const auto& [nome, valor] : parametros) {
        QVariant v = valor;
        // QtSql would store a date with a 'T'; the embedded files keep one text form.
        if (embutido() && v.typeId() == QMetaType::QDateTime)
            v = textoDataHora(v.toDateTime());
        q.bindValue(QLatin1Char(':') + nome, v);
    }
    if (!q.exec())
        throw Erro(mensagemDe(q.lastError()));
    return q;
}

void Conexao::usarBanco(const QString& nome) {
    if (!embutido())
        executar(QStringLiteral("Use ") + nome);
    bancoAtual_ = nome;
}

} // namespace talvora
