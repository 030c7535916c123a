#pragma once

#include "comum/Erro.h"
#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "db/LarguraColuna.h"
#include "erp/TGerais.h"
#include "queue/ErroFila.h"
#include "queue/FiltroSessao.h"

#include <QList>
#include <QString>

namespace talvora {

// The bookkeeping of the queue tables: marking rows sent, failed, answered or discarded, the error log,
// the operator's error list and the first sending session. Keys arrive as decimal text, as read from the queue.
class ArmazemFila {
public:
    ArmazemFila(Conexao& conexao, RegistroAtividade& registro, TGerais& gerais, FiltroSessao filtro = FiltroSessao());

    // Each of these four logs its own failure and leaves the row as it was; the caller goes on.
    void RemoverDaFila(const QString& pOrdem);
    // pErro is cut to the width of the column Erro, so a long failure text cannot make the marking fail.
    // Returns whether the row was marked.
    bool RemoverDaFila_Erro(const QString& pOrdem, const QString& pErro);
    // Stores the answer value (the text after the first "#") and gives the caller the row's new code:
    // "L" -> "Loc1" and "C" -> "Cont1" (stored too), "A" -> "Arq1" and "S" -> "Scp1" (the caller's only).
    void Gravar_Retorno_Fila(const QString& pOrdem_Fila, const QString& pRetorno, const QString& pTipo,
                             QString& Rotina_Origem, QString& Valor);
    void Desconsiderar_Fila(const QString& pOrdem_Fila);

    // Appends to the error log; a failed insert is retried once with the failure in the error text.
    void GravarLog(const QString& pID_Sessao, const QString& pMensagem, const QString& pErro);
    // What every handler does with its failure: a log row with the handler's prefix before the message, and
    // the activity line "Erro: " + message.
    void RegistrarFalha(const QString& pID_Sessao, const QString& prefixo, const QString& mensagem);
    // A queue row that ended failed with `erro` ("Erro …"): its log row "Falha no envio: …" and the activity
    // line "Falha no envio: registro N, sessão S, número: Erro …", the same for every way a row can fail.
    void informarFalhaEnvio(const QString& ordem, const QString& sessao, const QString& fone, const QString& mensagem,
                            const QString& erro);

    // The rows that failed and were not sent (of the filtered session, when there is a filter): their number
    // and the first page, in Ordem order. Errors reach the caller.
    static constexpr int kPaginaErros = 500;
    PaginaErros Carregar_Erros();
    // The page of failed rows after row `ordem` (empty after the last). Errors reach the caller.
    QList<ErroFila> errosApos(const QString& ordem);

    // Gives an empty session table session 1. A failure shows its box and reaches the caller.
    void GarantirSessaoInicial();

private:
    // Runs one statement that marks a row; on failure logs it with the prefix and returns false.
    bool marcar(const QString& prefixo, const QString& pOrdem, const QString& tsql, const QString& sqlite,
                Parametros parametros = {});

    Conexao& conexao_;
    RegistroAtividade& registro_;
    TGerais& gerais_;
    FiltroSessao filtro_;
    LarguraColuna larguraErro_{QStringLiteral("QN_Principal"), QStringLiteral("QN_Whatsapp_Fila"),
                               QStringLiteral("Erro")};
};

} // namespace talvora
