#include "db/Conexao.h"

#include "comum/Erro.h"
#include "db/CadeiaOdbc.h"
#include "db/DataHora.h"
#include "db/EstadoOdbc.h"
#include "db/FuncoesSqlite.h"
#include "db/ParametrosFreeTds.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>
#include <QUrl>

namespace talvora {
namespace {

QAtomicInt contadorConexoes;

const char* const kBancosEmbutidos[] = {"QN_Principal", "M7_Real", "M7_Docs"};

// Below this, a failed write is put down to the disk: the shared-memory and journal files beside the data need a
// few pages, and SQLite calls a full disk a "disk I/O error" when it cannot make them (at start, for one).
constexpr qint64 kEspacoMinimoBytes = 1024 * 1024;

bool discoCheio(const QString& pasta) {
    QStorageInfo disco(pasta);
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < kEspacoMinimoBytes;
}

// SQLite's own result codes for what the operator can mend: a full disk, a folder or file without write
// permission, a file that is no database. The text says what it means and names the folder.
QString mensagemDe(const QSqlError& erro, const QString& pastaEmbutida = {}) {
    const QString texto = erro.text().trimmed();
    if (texto.isEmpty())
        return QStringLiteral("Erro desconhecido do banco de dados");
    if (pastaEmbutida.isEmpty())
        return texto;
    const QString codigo = erro.nativeErrorCode();
    // The primary code is the low byte of an extended one (SQLITE_IOERR_SHMSIZE is 4874).
    const bool erroEntradaSaida = (codigo.toInt() & 0xff) == 10;
    if (codigo == QLatin1String("13") || (erroEntradaSaida && discoCheio(pastaEmbutida)))
        return QStringLiteral("Disco cheio: não foi possível gravar na pasta %1 (%2)").arg(pastaEmbutida, texto);
    if (codigo == QLatin1String("8"))
        return QStringLiteral("Sem permissão de escrita na pasta do banco embutido %1 (%2)").arg(pastaEmbutida, texto);
    if (codigo == QLatin1String("26"))
        return QStringLiteral("não é um banco de dados SQLite (%1)").arg(texto);
    return texto;
}

QString sugestaoInstalar() {
    return QStringLiteral(" (crie a instalação com: voduda_talvorad install)");
}

} // namespace

Conexao::Conexao(ConfigConexao config, const Relogio* relogio)
    : config_(std::move(config)), relogio_(relogio ? relogio : &relogioSistema_),
      nome_(QStringLiteral("talvora-%1").arg(contadorConexoes.fetchAndAddRelaxed(1))),
      bancoAtual_(config_.bancoPadrao) {}

Conexao::~Conexao() {
    fechar();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase Conexao::banco() const {
    return QSqlDatabase::database(nome_, false);
}

bool Conexao::conectado() const {
    return QSqlDatabase::contains(nome_) && banco().isOpen();
}

void Conexao::fechar() {
    if (QSqlDatabase::contains(nome_)) {
        QSqlDatabase db = banco();
        db.close();
    }
}

void Conexao::abrir() {
    abrirConexao(false);
}

void Conexao::abrirConexao(bool exigirArquivos) {
    fechar();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);
    QSqlDatabase db =
        QSqlDatabase::addDatabase(embutido() ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), nome_);
    try {
        if (embutido())
            abrirEmbutido(db, exigirArquivos);
        else
            abrirSqlServer(db);
    } catch (const Erro&) {
        db.close();
        throw;
    }
    bancoAtual_ = config_.bancoPadrao;
    ++aberturas_;
}

void Conexao::abrirEmbutido(QSqlDatabase& db, bool exigirArquivos) {
    const QDir pasta(config_.pastaDados);
    if (config_.pastaDados.isEmpty() || !pasta.exists())
        throw Erro(QStringLiteral("Pasta do banco embutido não encontrada: %1").arg(config_.pastaDados) +
                   sugestaoInstalar());
    // The journal files are created beside the data: a folder the service cannot write is never usable.
    if (!QFileInfo(pasta.absolutePath()).isWritable())
        throw Erro(QStringLiteral("Sem permissão de escrita na pasta do banco embutido %1").arg(pasta.absolutePath()));
    if (exigirArquivos)
        for (const auto nome : kBancosEmbutidos) {
            const QString arquivo = pasta.absoluteFilePath(QLatin1String(nome) + QStringLiteral(".db"));
            if (!QFile::exists(arquivo))
                throw Erro(QStringLiteral("Arquivo do banco embutido não encontrado: %1").arg(arquivo) +
                           sugestaoInstalar());
        }
    db.setDatabaseName(QStringLiteral(":memory:"));
    // A read-only attachment is asked for with a file URI ("mode=ro"), which SQLite reads only when told to.
    if (config_.somenteLeitura)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open())
        throw Erro(mensagemDe(db.lastError()));
    registrarFuncoesSqlite(db, *relogio_);
    for (const auto nome : kBancosEmbutidos) {
        const QString arquivo = pasta.absoluteFilePath(QLatin1String(nome) + QStringLiteral(".db"));
        try {
            if (config_.somenteLeitura) {
                executar(QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(QLatin1String(nome)),
                         {{"arquivo",
                           QUrl::fromLocalFile(arquivo).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")}});
                continue;
            }
            executar(QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(QLatin1String(nome)), {{"arquivo", arquivo}});
            // Another program (the ERP) writes into the same files: wait for its locks instead of failing.
            executar(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(QLatin1String(nome)));
            executar(QStringLiteral("PRAGMA %1.synchronous = %2")
                         .arg(QLatin1String(nome), config_.sincronizacao == Sincronizacao::Normal
                                                       ? QStringLiteral("NORMAL")
                                                       : QStringLiteral("FULL")));
        } catch (const Erro& e) {
            throw Erro(QStringLiteral("%1: %2").arg(arquivo, e.mensagem()));
        }
    }
    executar(QStringLiteral("PRAGMA busy_timeout = 5000"));
    if (config_.somenteLeitura)
        executar(QStringLiteral("PRAGMA query_only = 1"));
}

void Conexao::abrirSqlServer(QSqlDatabase& db) {
    db.setDatabaseName(cadeiaConexaoOdbc(config_));
    db.setConnectOptions(opcoesConexaoOdbc(config_));
    if (!db.open())
        throw Erro(mensagemDe(db.lastError()));
}

QSqlQuery Conexao::novaConsulta() const {
    if (!conectado())
        throw Erro(QStringLiteral("A conexão não está aberta"));
    QSqlQuery q(banco());
    q.setForwardOnly(true);
    return q;
}

QSqlQuery Conexao::executar(const QString& texto, const Parametros& parametros) {
    QSqlQuery q = novaConsulta();
    const ComandoPreparado comando =
        !embutido() && usaFreeTds(config_) ? textosComoUtf16(texto, parametros) : ComandoPreparado{texto, parametros};
    const QString pastaEmbutida = embutido() ? config_.pastaDados : QString();
    if (!q.prepare(comando.texto))
        throw Erro(mensagemDe(q.lastError(), pastaEmbutida));
    for (const auto& [nome, valor] : comando.parametros) {
        QVariant v = valor;
        // QtSql would store a date with a 'T'; the embedded files keep one text form.
        if (embutido() && v.typeId() == QMetaType::QDateTime)
            v = textoDataHora(v.toDateTime());
        q.bindValue(QLatin1Char(':') + nome, v);
    }
    if (!q.exec())
        throw Erro(mensagemDe(q.lastError(), pastaEmbutida));
    return q;
}

void Conexao::usarBanco(const QString& nome) {
    if (!embutido()) {
        // A prepared statement runs inside a procedure call on SQL Server, and a database switch made
        // there ends with the call: "Use" must run as a batch of its own.
        QSqlQuery q = novaConsulta();
        if (!q.exec(QStringLiteral("Use ") + nome))
            throw Erro(mensagemDe(q.lastError()));
    }
    bancoAtual_ = nome;
}

bool Conexao::viva() {
    if (!conectado())
        return false;
    try {
        if (embutido()) {
            for (const auto nome : kBancosEmbutidos)
                if (arquivoSubstituido(banco(), QLatin1String(nome)))
                    return false;
        } else if (odbcMorta(banco())) {
            return false;
        }
        // isOpen() stays true after a network failure; only a round trip tells.
        executar(QStringLiteral("Select 1"));
        return true;
    } catch (const Erro&) {
        return false;
    }
}

bool Conexao::reabrirSeNecessario() {
    if (viva()) {
        espera_.conseguiu();
        return true;
    }
    fechar();
    const QDateTime agora = relogio_->agora();
    if (!espera_.podeTentar(agora))
        return false;
    const QString bancoAnterior = bancoAtual_;
    try {
        abrirConexao(true);
        if (bancoAnterior != bancoAtual_)
            usarBanco(bancoAnterior);
    } catch (const Erro& e) {
        fechar();
        ultimaFalha_ = e.mensagem();
        espera_.falhou(agora);
        return false;
    }
    espera_.conseguiu();
    ultimaFalha_.clear();
    return true;
}

} // namespace talvora
