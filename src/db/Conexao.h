#pragma once

#include "comum/Relogio.h"
#include "db/ConfigConexao.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace talvora {

// Named values bound to a statement: {{"pOrdem", 12}, {"pErro", texto}} (names without the colon).
using Parametros = std::vector<std::pair<QString, QVariant>>;

// The one shared database connection (the data module's `Conexao`). Every operation runs its own query on it.
// Statements that differ between SQL Server and the embedded database keep both renderings side by side
// through sql(); values from outside are always bound through executar().
class Conexao {
public:
    explicit Conexao(ConfigConexao config, const Relogio* relogioEmbutido = nullptr);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Opens the connection; throws Erro with the driver's message when it cannot.
    void abrir();
    void fechar();
    bool conectado() const;

    Backend backend() const { return config_.backend; }
    bool embutido() const { return config_.backend == Backend::Embutido; }
    const ConfigConexao& config() const { return config_; }
    void setConfig(const ConfigConexao& config) { config_ = config; }

    // The rendering of a statement for this connection's backend.
    QString sql(const QString& tsql, const QString& sqlite) const { return embutido() ? sqlite : tsql; }

    // Prepares, binds and runs a statement; throws Erro with the database's message on failure.
    // The returned query is forward-only and positioned before its first row.
    QSqlQuery executar(const QString& texto, const Parametros& parametros = {});

    // The current database ("Use" on SQL Server; a name the embedded dialect qualifies tables with).
    void usarBanco(const QString& nome);
    QString bancoAtual() const { return bancoAtual_; }

    QSqlDatabase banco() const;
    QString nomeConexao() const { return nome_; }

private:
    void abrirEmbutido(QSqlDatabase& db);
    void abrirSqlServer(QSqlDatabase& db);

    ConfigConexao config_;
    const Relogio* relogio_;
    RelogioSistema relogioSistema_;
    QString nome_;
    QString bancoAtual_;
};

} // namespace talvora
