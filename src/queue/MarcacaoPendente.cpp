/*
 * Writes the sent mark of a delivered row and, when that fails, keeps it as the pending mark until
 * it can be written. marcar tries once; resolver retries under the back-off of espera_;
 * guardarAoEncerrar retries during shutdown and otherwise appends the mark to a file;
 * aplicarGuardadas writes the marks from that file at the next start. A nonempty ordem_ is the
 * pending state, and every path that settles the mark clears it. gravar is the attempt they share:
 * it runs the transactional mark and turns an Erro into a reason text.
 */
#include "queue/MarcacaoPendente.h"

#include "comum/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace talvora {

bool MarcacaoPendente::gravar(QString& motivo) {
    try {
        const bool alterou = tentativas_.marcarEnviado(ordem_, idMsg_, junto_);
        // Reaching this line means marcarEnviado committed, so the pace update must not go with a
        // later retry. When marcarEnviado throws, junto_ is kept and goes with the next try.
        junto_ = nullptr; // committed
        // A statement that changed nothing may still have found the row marked or gone: only then it is read.
        if (alterou || tentativas_.marcadoEnviado(ordem_))
            return true;
        // The statement changed nothing and the row is still unmarked, for example because a
        // trigger kept it as it was.
        motivo = QStringLiteral("a marcação não foi gravada");
    } catch (const Erro& e) {
        motivo = e.mensagem();
    }
    return false;
}

bool MarcacaoPendente::marcar(const QString& ordem, const QString& idMsg, std::function<void()> junto) {
    ordem_ = ordem;
    idMsg_ = idMsg;
    junto_ = std::move(junto);
    QString motivo;
    if (gravar(motivo)) {
        ordem_.clear();
        return true;
    }
    // falhas_ counts this first failure. Calling conseguiu() before falhou() starts this mark's
    // back-off from scratch instead of continuing one left over from an earlier mark.
    falhas_ = 1;
    espera_.conseguiu();
    espera_.falhou(relogio_.agora());
    registro_.adicionar(QStringLiteral("Erro: registro %1 entregue, mas a marcação de enviado falhou (%2); nenhuma "
                                       "outra mensagem será enviada até gravá-la.")
                            .arg(ordem_, motivo));
    return false;
}

bool MarcacaoPendente::resolver() {
    if (!ativa())
        return true;
    const QDateTime agora = relogio_.agora();
    // Until the wait has passed, this returns false without touching the database, so the
    // dispatcher stays held.
    if (!espera_.podeTentar(agora))
        return false;
    QString motivo;
    if (!gravar(motivo)) {
        ++falhas_;
        espera_.falhou(agora);
        return false;
    }
    // The count includes the successful try: one failure in marcar and two failed retries make
    // falhas_ 3, so this reports 4 attempts.
    registro_.adicionar(QStringLiteral("Marcação de enviado do registro %1 gravada após %2 tentativas; envio retomado.")
                            .arg(ordem_)
                            .arg(falhas_ + 1));
    ordem_.clear();
    espera_.conseguiu();
    return true;
}

void MarcacaoPendente::guardarAoEncerrar(const PedidoParada& parada, const QString& arquivo) {
    if (!ativa())
        return;
    constexpr int kPausaMs = 1000;
    QString motivo;
    for (;;) {
        if (gravar(motivo)) {
            registro_.adicionar(
                QStringLiteral("Marcação de enviado do registro %1 gravada no encerramento.").arg(ordem_));
            ordem_.clear();
            return;
        }
        // Retries go on only while a stop is requested and its grace lasts; once the grace is
        // spent, or when no stop was requested, the mark goes to the file after a single try.
        if (parada.carenciaEsgotada() || !parada.solicitado())
            break;
        QThread::msleep(kPausaMs);
    }
    // Appended whole, so a mark kept by an earlier stop stays too.
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    // One line per mark, ordem then a tab then the id, in UTF-8: the format aplicarGuardadas
    // splits.
    const QByteArray linha = (ordem_ + QLatin1Char('\t') + idMsg_ + QLatin1Char('\n')).toUtf8();
    // The mark counts as kept only when the file opened, the whole line was written and the flush
    // succeeded.
    if (f.open(QIODevice::Append) && f.write(linha) == linha.size() && f.flush()) {
        registro_.adicionar(QStringLiteral("Marcação de enviado do registro %1 guardada em %2 (%3); será gravada "
                                           "na próxima partida.")
                                .arg(ordem_, arquivo, motivo));
    } else {
        registro_.adicionar(
            QStringLiteral("Erro: registro %1 entregue com o id %2, mas a marcação de enviado não foi "
                           "gravada (%3) nem guardada em %4 (%5): marque-o como enviado à mão.")
                .arg(ordem_, idMsg_.isEmpty() ? QStringLiteral("(sem id)") : idMsg_, motivo, arquivo, f.errorString()));
    }
    // The mark is cleared on both branches, so ativa() turns false even when it was neither
    // written nor kept.
    ordem_.clear();
}

void MarcacaoPendente::aplicarGuardadas(TentativasEnvio& tentativas, RegistroAtividade& registro,
                                        const QString& arquivo) {
    QFile f(arquivo);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(
            QStringLiteral("Não foi possível ler as marcações guardadas em %1: %2").arg(arquivo, f.errorString()));
    // The whole file is read and closed before any mark is written, so it can be removed at the
    // end.
    const QList<QByteArray> linhas = f.readAll().split('\n');
    f.close();
    for (const QByteArray& linha : linhas) {
        const qsizetype tab = linha.indexOf('\t');
        // A tab at position 0 or no tab at all skips the line; this drops the empty piece after
        // the last newline and any line with no ordem.
        if (tab <= 0)
            continue;
        const QString ordem = QString::fromUtf8(linha.left(tab));
        const QString idMsg = QString::fromUtf8(linha.mid(tab + 1));
        // A row that is already marked, or is gone, is skipped, so marks written before an earlier
        // failed replay are not written again.
        if (tentativas.marcadoEnviado(ordem))
            continue;
        tentativas.marcarEnviado(ordem, idMsg);
        registro.adicionar(QStringLiteral("Marcação de enviado do registro %1 gravada na partida (guardada no "
                                          "encerramento anterior).")
                               .arg(ordem));
    }
    // The file is removed only after every line has been handled; an Erro thrown above leaves it
    // in place for the next start.
    if (!f.remove())
        throw Erro(QStringLiteral("Não foi possível remover %1: %2").arg(arquivo, f.errorString()));
}

} // namespace talvora
