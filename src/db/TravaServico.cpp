#include "db/TravaServico.h"

#include "comum/Erro.h"

#include <QDir>

namespace talvora {

TravaServico::~TravaServico() {
    if (arquivo_)
        arquivo_->unlock();
}

QString TravaServico::arquivoTrava(const ConfigConexao& config) {
    return QDir(config.pastaDados).absoluteFilePath(QStringLiteral("QN_Whatsapp_Fila.lock"));
}

void TravaServico::adquirir() {
    if (!conexao_.embutido()) {
        if (!adquirirSqlServer())
            throw Erro(QStringLiteral("Outro serviço já envia a fila deste servidor (trava de aplicação "
                                      "'Voduda_Talvora.QN_Whatsapp_Fila' em QN_Principal)"));
        return;
    }
    if (arquivo_ && arquivo_->isLocked())
        return;
    const QString caminho = arquivoTrava(conexao_.config());
    auto arquivo = std::make_unique<QLockFile>(caminho);
    // Held for the life of the process: never stale by age, only when its holder is gone.
    arquivo->setStaleLockTime(0);
    if (arquivo->tryLock(0)) {
        arquivo_ = std::move(arquivo);
        return;
    }
    if (arquivo->error() != QLockFile::LockFailedError)
        throw Erro(QStringLiteral("Não foi possível criar o arquivo de trava %1").arg(caminho));
    qint64 pid = 0;
    QString maquina, programa;
    arquivo->getLockInfo(&pid, &maquina, &programa);
    throw Erro(QStringLiteral("Outro serviço já envia a fila de %1 (processo %2 em %3, arquivo de trava %4)")
                   .arg(conexao_.config().pastaDados)
                   .arg(pid)
                   .arg(maquina, caminho));
}

bool TravaServico::emUso(Conexao& conexao) {
    if (!conexao.embutido()) {
        // APPLOCK_TEST answers for the current database: run it in QN_Principal, where the lock is taken.
        QSqlQuery q = conexao.executar(QStringLiteral(
            "Exec QN_Principal..sp_executesql N'Select APPLOCK_TEST(''public'', ''Voduda_Talvora.QN_Whatsapp_Fila'', "
            "''Exclusive'', ''Session'')'"));
        return q.next() && q.value(0).toInt() == 0;
    }
    const QString caminho = arquivoTrava(conexao.config());
    QLockFile arquivo(caminho);
    arquivo.setStaleLockTime(0);
    if (arquivo.tryLock(0)) {
        arquivo.unlock();
        return false;
    }
    if (arquivo.error() != QLockFile::LockFailedError)
        throw Erro(QStringLiteral("Não foi possível verificar o arquivo de trava %1").arg(caminho));
    return true;
}

bool TravaServico::manter() {
    if (conexao_.embutido())
        return arquivo_ && arquivo_->isLocked();
    if (aberturaTravada_ == conexao_.aberturas())
        return true;
    return adquirirSqlServer();
}

bool TravaServico::adquirirSqlServer() {
    // sp_getapplock answers 0 or 1 when granted, -1 when another session holds the lock (no wait).
    QSqlQuery q = conexao_.executar(
        QStringLiteral("SET NOCOUNT ON; Declare @Resultado int; "
                       "Exec @Resultado = QN_Principal..sp_getapplock @Resource = 'Voduda_Talvora.QN_Whatsapp_Fila', "
                       "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
                       "Select @Resultado Resultado"));
    const bool concedida = q.next() && q.value(0).toInt() >= 0;
    if (concedida)
        aberturaTravada_ = conexao_.aberturas();
    return concedida;
}

} // namespace talvora
