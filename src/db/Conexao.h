#pragma once

#include "comum/Relogio.h"
#include "db/ConfigConexao.h"
#include "db/EsperaReabertura.h"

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
    // The clock serves the embedded database's GetDate() and the back-off of reopening.
    explicit Conexao(ConfigConexao config, const Relogio* relogio = nullptr);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Opens the connection; throws Erro with the driver's message when it cannot. An embedded data folder
    // that exists gets its three database files when they are missing (a new installation).
    void abrir();
    void fechar();
    bool conectado() const;

    // Called by timer ticks: true when the connection is usable now. A lost connection (the ODBC driver
    // reports it dead or a ping fails; the embedded files vanished or were replaced) is closed and reopened
    // at most once per back-off period, in the same current database. The embedded files are never
    // created again here. The last failed attempt's message stays in ultimaFalha().
    bool reabrirSeNecessario();
    QString ultimaFalha() const { return ultimaFalha_; }
    // How long the back-off waits after the last failed attempt (0 after a success).
    qint64 esperaReaberturaMs() const { return espera_.esperaMs(); }
    // Counts successful opens: a session-bound state (an application lock) must be taken again after a change.
    int aberturas() const { return aberturas_; }

    Backend backend() const { return config_.backend; }
    bool embutido() const { return config_.backend == Backend::Embutido; }
    const ConfigConexao& config() const { return config_; }
    const Relogio& relogio() const { return *relogio_; }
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
    void abrirConexao(bool exigirArquivos);
    void abrirEmbutido(QSqlDatabase& db, bool exigirArquivos);
    void abrirSqlServer(QSqlDatabase& db);
    // A forward-only query on the open connection; throws Erro when it is not open.
    QSqlQuery novaConsulta() const;
    bool viva();

    ConfigConexao config_;
    const Relogio* relogio_;
    RelogioSistema relogioSistema_;
    QString nome_;
    QString bancoAtual_;
    EsperaReabertura espera_;
    QString ultimaFalha_;
    int aberturas_ = 0;
};

} // namespace talvora
