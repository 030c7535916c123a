#pragma once

#include "db/Conexao.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace talvora {

// The bookkeeping of one delivery attempt on its queue row, so that no message is sent twice unseen:
// `Envio_Iniciado` is committed before the request and cleared with its outcome, so a row found with it
// after a crash is known to be uncertain; `Tentativas_Envio` counts the attempts that failed in passing.
// Every operation raises Erro on failure: the dispatcher decides what a failed bookkeeping step means.
class TentativasEnvio {
public:
    explicit TentativasEnvio(Conexao& conexao) : conexao_(conexao) {}

    // The failure text of a row whose send was cut off by the end of the process.
    static QString erroInterrompido() { return QStringLiteral("Erro envio interrompido: pode ter sido entregue"); }

    void marcarInicio(const QString& ordem);
    // Sent: Data_Enviado, the gateway's message id (when there is one) and the end of the attempt, in one
    // statement, so the row can never be sent but still due. `junto` runs first in the same transaction (the
    // session's next sending time), so a send pays one durable commit after its request, not two. True when the
    // statement changed the row and the transaction was committed; false when it changed nothing (the row is
    // gone, or a trigger kept it as it was).
    bool marcarEnviado(const QString& ordem, const QString& idMsg, const std::function<void()>& junto = {});
    // Whether the row no longer needs the sent mark: it has one, or it is gone.
    bool marcadoEnviado(const QString& ordem);
    // The attempt ended without delivery.
    void encerrar(const QString& ordem);
    // Attempts that failed in passing so far.
    int tentativas(const QString& ordem);
    // Due again `segundos` after the server's time, one more attempt counted.
    void agendarNovaTentativa(const QString& ordem, int segundos);
    // A row whose send was under way when the process ended.
    struct Interrompido {
        QString ordem, sessao, fone, mensagem;
    };
    // Rows whose send was under way when the process ended end failed with erroInterrompido().
    QList<Interrompido> falharInterrompidos();

    // A row waiting for its next attempt after a passing fault.
    struct Aguardando {
        QString ordem, sessao, fone, nome, rotina;
        int tentativas = 0; // attempts that failed in passing so far
        QDateTime proxima;  // when it is due again
    };
    // The rows waiting for another attempt, the rows `status` counts as such (open, not disregarded, not yet due
    // again), the soonest first, at most `limite`.
    QList<Aguardando> aguardandoNovaTentativa(int limite);

private:
    // Returns the rows the statement changed.
    int executarNaLinha(const QString& tsql, const QString& sqlite, const QString& ordem, Parametros parametros = {});
    // The first column of the row's selection; invalid when the row is gone.
    QVariant valorDaLinha(const QString& tsql, const QString& sqlite, const QString& ordem);

    Conexao& conexao_;
};

} // namespace talvora
