#pragma once

#include "erp/BuscasErp.h"
#include "erp/OperacoesArquivoTela.h"
#include "interpreter/ComandoRecebido.h"
#include "interpreter/ScriptsAcao.h"
#include "queue/ArmazemFila.h"
#include "queue/ProcessadorComandos.h"

namespace talvora {

// The action processor: answers a scheduled received row by its command's action (fixed text, file, location,
// contact, script, identification, received files and screen actions), after identifying the sender when the
// action asks for it and honouring a message that waits for this sender's answer.
class ProcessadorInterpretador : public ProcessadorComandos {
public:
    // `dddPadrao` is the service's loaded default area code (read at every call; it must outlive this object).
    ProcessadorInterpretador(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro, BuscasErp& buscas,
                             ScriptsAcao& scripts, OperacoesArquivoTela& arquivosTelas, const QString& dddPadrao);

    QString Processar_Interpretar_Enviar(const QString& pID, const QString& pMensagem, const QString& pFone,
                                         const QString& pOrdem_Fila, QString& pTipo) override;

    static inline const QString kNaoLocalizado =
        QStringLiteral("Erro: Cadastro não localizada, favor entrar em contato com a loja.");

private:
    struct Pendente {
        QString Ordem;
        QString Ordem_Registro;
        QString Mensagem;
    };
    std::optional<Pendente> buscarPendente(const QString& pFone);
    bool tipoDoComando(const QString& ordemComando, const QString& tipo);
    // Reads the action's first row of a detail table into q; false when it has none.
    bool detalhe(const QString& tabela, const QString& colunas, const QString& ordemAcao, QSqlQuery& q);
    QString acaoScript(const QString& pFone, const QString& valor, const QString& ordemAcao);
    void atualizarFila(const QString& pOrdem_Fila, const QString& atribuicoes, const Parametros& parametros);

    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
    BuscasErp& buscas_;
    ScriptsAcao& scripts_;
    OperacoesArquivoTela& arquivosTelas_;
    const QString& dddPadrao_;
};

} // namespace talvora
