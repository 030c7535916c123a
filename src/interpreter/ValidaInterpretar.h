#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "queue/ArmazemFila.h"
#include "queue/FiltroSessao.h"

#include <QTimer>
#include <optional>

namespace talvora {

// Command matching: each tick of TimeValidaInterpretar takes one received row that waits, checks its sender
// against the answer-only-to and blocked lists, looks its command up for the row's session and schedules the
// row for the dispatcher, or disregards it. A row whose tick fails stays waiting and is tried again.
class ValidaInterpretar {
public:
    ValidaInterpretar(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro,
                      QTimer& TimeValidaInterpretar, FiltroSessao filtro);

    void TimeValidaInterpretarTimer();

    // True when the row may be interpreted, false when it must be disregarded; none when a check could not run
    // (logged): a customer's command must not be lost to a passing fault, so the row keeps waiting.
    std::optional<bool> Validar_Mensagem(const QString& pOrdem, const QString& pID_Sessao, const QString& pMensagem,
                                         const QString& pFone_Contato);

private:
    struct Recebida {
        QString Ordem;
        QString ID_Sessao;
        QString Mensagem;
        QString Fone_Contato;
    };
    std::optional<Recebida> proximaRecebida();
    void agendar(const QString& ordem, int Ordem_Relatorio);
    void registrarFalha(const Recebida& linha, const QString& frase, const QString& mensagem);

    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
    QTimer& TimeValidaInterpretar_;
    FiltroSessao filtro_;
};

} // namespace talvora
