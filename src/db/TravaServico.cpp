#include "db/TravaServico.h"

#include "comum/Erro.h"

#include <QDir>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace talvora {
namespace {

// Constant-initialised: a lock may be taken while other translation units are still being initialised.
constexpr QLatin1String kRecursoFila("Voduda_Talvora.QN_Whatsapp_Fila");
constexpr QLatin1String kPrefixoSessao("QN_Whatsapp_Fila.sessao-");
constexpr QLatin1String kSufixo(".lock");

QString chaveSessao(QString sessao) {
    while (sessao.endsWith(QLatin1Char(' ')))
        sessao.chop(1);
    return sessao.toLower();
}

// "processo N em máquina, arquivo de trava caminho" for a lock another process holds.
QString titularDe(const QLockFile& arquivo, const QString& caminho) {
    qint64 pid = 0;
    QString maquina, programa;
    arquivo.getLockInfo(&pid, &maquina, &programa);
    return QStringLiteral("processo %1 em %2, arquivo de trava %3").arg(pid).arg(maquina, caminho);
}

// A starting service looks at the other kind of lock by taking it for an instant: two services starting together
// must not take each other's glance for a holder, so a starting one waits this long before it gives up.
constexpr int kEsperaInicioMs = 500;

// Who holds a lock file now; nothing when it is free or its holder is gone.
std::optional<QString> titular(const QString& caminho, int esperaMs) {
    QLockFile arquivo(caminho);
    arquivo.setStaleLockTime(0);
    if (arquivo.tryLock(esperaMs)) {
        arquivo.unlock();
        return std::nullopt;
    }
    if (arquivo.error() != QLockFile::LockFailedError)
        throw Erro(QStringLiteral("Não foi possível verificar o arquivo de trava %1").arg(caminho));
    return titularDe(arquivo, caminho);
}

QStringList arquivosSessoes(const QString& pasta) {
    const QDir dir(pasta);
    QStringList caminhos;
    for (const QString& nome : dir.entryList({QString(kPrefixoSessao) + QLatin1Char('*') + kSufixo}, QDir::Files))
        caminhos << dir.absoluteFilePath(nome);
    return caminhos;
}

QString sessaoDoArquivo(const QString& caminho) {
    const QString nome = QFileInfo(caminho).fileName();
    return QUrl::fromPercentEncoding(
        nome.mid(kPrefixoSessao.size(), nome.size() - kPrefixoSessao.size() - kSufixo.size()).toLatin1());
}

} // namespace

TravaServico::TravaServico(Conexao& conexao, QString sessao) : conexao_(conexao), sessao_(chaveSessao(sessao)) {}

TravaServico::TravaServico(Conexao& conexao, Agendadores) : conexao_(conexao), agendadores_(true) {}

TravaServico::~TravaServico() {
    if (arquivo_)
        arquivo_->unlock();
}

QString TravaServico::arquivoTrava(const ConfigConexao& config) {
    return QDir(config.pastaDados).absoluteFilePath(QStringLiteral("QN_Whatsapp_Fila") + kSufixo);
}

QString TravaServico::arquivoTravaSessao(const ConfigConexao& config, const QString& sessao) {
    // The session comes from the settings: encoded, it cannot name another folder.
    return QDir(config.pastaDados)
        .absoluteFilePath(kPrefixoSessao + QString::fromLatin1(QUrl::toPercentEncoding(chaveSessao(sessao))) + kSufixo);
}

void TravaServico::adquirir() {
    if (!conexao_.embutido()) {
        if (const QString recusa = adquirirSqlServer(); !recusa.isEmpty())
            throw Erro(recusa);
        return;
    }
    if (!arquivo_ || !arquivo_->isLocked())
        arquivo_ = adquirirArquivo();
}

QString TravaServico::oQue() const {
    if (agendadores_)
        return QStringLiteral("agenda as mensagens de vendas da fila");
    return sessao_.isEmpty() ? QStringLiteral("envia a fila")
                             : QStringLiteral("envia a sessão %1 da fila").arg(sessao_);
}

std::unique_ptr<QLockFile> TravaServico::adquirirArquivo() {
    const ConfigConexao& config = conexao_.config();
    const QString caminho =
        agendadores_ ? QDir(config.pastaDados).absoluteFilePath(QStringLiteral("QN_Whatsapp_Agendadores") + kSufixo)
        : sessao_.isEmpty() ? arquivoTrava(config)
                            : arquivoTravaSessao(config, sessao_);
    auto arquivo = std::make_unique<QLockFile>(caminho);
    // Held for the life of the process: never stale by age, only when its holder is gone.
    arquivo->setStaleLockTime(0);
    if (!arquivo->tryLock(kEsperaInicioMs)) {
        if (arquivo->error() != QLockFile::LockFailedError)
            throw Erro(QStringLiteral("Não foi possível criar o arquivo de trava %1").arg(caminho));
        throw Erro(QStringLiteral("Outro serviço já %1 de %2 (%3)")
                       .arg(oQue(), config.pastaDados, titularDe(*arquivo, caminho)));
    }
    if (agendadores_)
        return arquivo;
    // The other kind of queue lock is looked at once ours is held: of two services starting together, at least
    // one sees the other.
    if (sessao_.isEmpty()) {
        for (const QString& outro : arquivosSessoes(config.pastaDados))
            if (const auto quem = titular(outro, kEsperaInicioMs))
                throw Erro(QStringLiteral("Outro serviço já envia a sessão %1 da fila de %2 (%3); um serviço sem "
                                          "FiltrarID enviaria as mesmas mensagens")
                               .arg(sessaoDoArquivo(outro), config.pastaDados, *quem));
    } else if (const auto quem = titular(arquivoTrava(config), kEsperaInicioMs)) {
        throw Erro(QStringLiteral("Outro serviço já envia toda a fila de %1 (%2); um serviço com FiltrarID=%3 "
                                  "enviaria as mesmas mensagens")
                       .arg(config.pastaDados, *quem, sessao_));
    }
    return arquivo;
}

bool TravaServico::emUso(Conexao& conexao) {
    if (!conexao.embutido()) {
        // APPLOCK_TEST answers for the current database: run it in QN_Principal, where the lock is taken. A
        // service of one session holds it shared, which an exclusive test sees too.
        QSqlQuery q = conexao.executar(QStringLiteral(
            "Exec QN_Principal..sp_executesql N'Select APPLOCK_TEST(''public'', ''Voduda_Talvora.QN_Whatsapp_Fila'', "
            "''Exclusive'', ''Session'')'"));
        return q.next() && q.value(0).toInt() == 0;
    }
    const QString pasta = conexao.config().pastaDados;
    const QStringList caminhos = QStringList{arquivoTrava(conexao.config())} + arquivosSessoes(pasta);
    return std::any_of(caminhos.begin(), caminhos.end(),
                       [](const QString& caminho) { return titular(caminho, 0).has_value(); });
}

bool TravaServico::manter() {
    if (conexao_.embutido())
        return arquivo_ && arquivo_->isLocked();
    if (aberturaTravada_ == conexao_.aberturas())
        return true;
    return adquirirSqlServer().isEmpty();
}

QString TravaServico::adquirirSqlServer() {
    // sp_getapplock answers 0 or 1 when granted, -1 when another connection holds the lock (no wait). A session's
    // service holds the queue's lock shared, so a service of the whole queue cannot take it, and its session's
    // lock exclusive; when the session's lock is refused the shared one is let go again.
    const QString recurso = agendadores_        ? QStringLiteral("Voduda_Talvora.Agendadores")
                            : sessao_.isEmpty() ? QString(kRecursoFila)
                                                : QString(kRecursoFila) + QStringLiteral(".Sessao.") + sessao_;
    // The constant names are written in; a session's name comes from the settings and is bound.
    QSqlQuery q =
        sessao_.isEmpty()
            ? conexao_.executar(QStringLiteral("SET NOCOUNT ON; Declare @Resultado int; "
                                               "Exec @Resultado = QN_Principal..sp_getapplock @Resource = '%1', "
                                               "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
                                               "Select Case When @Resultado >= 0 Then 0 Else 2 End Recusa")
                                    .arg(recurso))
            : conexao_.executar(
                  QStringLiteral("SET NOCOUNT ON; Declare @Fila int, @Sessao int; Set @Sessao = -1; "
                                 "Exec @Fila = QN_Principal..sp_getapplock @Resource = '%1', @LockMode = 'Shared', "
                                 "@LockOwner = 'Session', @LockTimeout = 0; "
                                 "If @Fila >= 0 Begin "
                                 "Exec @Sessao = QN_Principal..sp_getapplock @Resource = :recurso, "
                                 "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
                                 "If @Sessao < 0 Exec QN_Principal..sp_releaseapplock @Resource = '%1', "
                                 "@LockOwner = 'Session'; "
                                 "End "
                                 "Select Case When @Fila < 0 Then 1 When @Sessao < 0 Then 2 Else 0 End Recusa")
                      .arg(kRecursoFila),
                  {{QStringLiteral("recurso"), recurso}});
    const int recusa = q.next() ? q.value(0).toInt() : 2;
    if (recusa == 0) {
        aberturaTravada_ = conexao_.aberturas();
        return {};
    }
    if (recusa == 1)
        return QStringLiteral("Outro serviço já envia toda a fila deste servidor (trava de aplicação '%1' em "
                              "QN_Principal); um serviço com FiltrarID=%2 enviaria as mesmas mensagens")
            .arg(kRecursoFila, sessao_);
    return QStringLiteral("Outro serviço já %1 deste servidor (trava de aplicação '%2' em QN_Principal)")
        .arg(oQue(), recurso);
}

} // namespace talvora
