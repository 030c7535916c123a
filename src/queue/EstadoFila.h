#pragma once

#include "db/Conexao.h"
#include "queue/EstadoWebhook.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace talvora {

// What the queue looks like now, for the operator: rows by state, the last delivery, the sessions' pacing, the
// failures of the last hour, whether a service dispatches the queue, and the day's delivery and webhook figures.
struct ResumoFila {
    // Every row in exactly one state. Open rows (neither sent nor failed) are told apart in this order: due
    // (the dispatcher would take them), disregarded received messages, received messages awaiting validation,
    // never due (Prioridade or Data_Agendado NULL), held back by a negative Prioridade, waiting for a retry
    // (an attempt failed in passing), waiting for their time.
    struct Contagens {
        qint64 devidas = 0;
        qint64 agendadas = 0;
        qint64 novaTentativa = 0;
        qint64 enviadas = 0;
        qint64 falhas = 0;
        qint64 descartadas = 0; // failed, discarded by the operator: never sent, off the error list
        qint64 recebidasAguardando = 0;
        qint64 desconsideradas = 0;
        qint64 nuncaDevidas = 0;
        qint64 prioridadeNegativa = 0;
        qint64 total = 0;
    };
    struct Envio {
        QString ordem, sessao, fone;
        QDateTime data;
    };
    struct Sessao {
        QString id;
        QDateTime proximoEnvio; // invalid: may send at once
    };
    // Error log rows of the last hour with the same text.
    struct Motivo {
        QString erro;
        qint64 quantidade = 0;
        QDateTime ultima;
    };

    QDateTime agora; // the database server's clock
    Contagens linhas;
    std::optional<Envio> ultimoEnvio;
    QList<Sessao> sessoes;
    qint64 falhasUltimaHora = 0;
    QList<Motivo> motivos; // the most recent first, at most kMotivosMostrados
    bool despachanteAtivo = false;
    std::optional<ResumoWebhook> webhook;

    static constexpr int kMotivosMostrados = 20;
};

// Reads the summary with a few aggregate queries that the indexes of the schema upkeep answer without reading
// the whole queue. Errors reach the caller as Erro.
class EstadoFila {
public:
    explicit EstadoFila(Conexao& conexao) : conexao_(conexao) {}

    ResumoFila ler();
    // The rows by state alone, counted as ler() counts them (the operator's window shows them in its header).
    ResumoFila::Contagens contagens();

private:
    QVariant relogioDoBanco();
    // `agora` is the database's clock as read.
    void contar(ResumoFila::Contagens& linhas, const QVariant& agora);
    std::optional<ResumoFila::Envio> ultimoEnvio();
    QList<ResumoFila::Sessao> sessoes();
    void falhasUltimaHora(ResumoFila& resumo);

    Conexao& conexao_;
};

} // namespace talvora
