#pragma once

#include "comum/Avisos.h"
#include "db/Conexao.h"
#include "erp/OperacoesArquivoTela.h"
#include "recebimento/DocumentoErp.h"
#include "recebimento/DocumentosDestino.h"
#include "recebimento/FilaBase64.h"
#include "recebimento/FotosErp.h"
#include "recebimento/Tela92.h"
#include "recebimento/TelasRecebimento.h"

namespace talvora {

// Received files and screen actions as the action processor reaches them: stores a file in the ERP record
// the customer named, answers received images and moves service orders of screen 92.
class RecebimentoArquivos : public OperacoesArquivoTela {
public:
    RecebimentoArquivos(Conexao& conexao, Avisos& avisos);

    TValoresBase Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) override;
    // Stores the queue row's file by the action's Indice_Destino (0 to 8; null counts as 0, others store
    // nothing) in the record named by the row's Filtro, deletes the staging row once the file is stored, and
    // answers the configured Mensagem whether or not it was stored. Empty without a configuration row; an
    // error text when Filtro is not a number. Storing and the staging row's deletion land together, except
    // for the screen-132 card, whose two rows stand on their own.
    QString Gravar_Base64_Receber(const QString& pOrdem_Fila, const QString& pOrdem_Acao,
                                  const TValoresBase& pValores) override;
    // The Mensagem configured for an "E_B" action; empty without one.
    QString Retorna_Resposta_Base64_Enviar(const QString& pOrdem_Fila, const QString& pOrdem_Acao) override;
    QString Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                    const QString& Ordem_Registro_Pendente,
                                    const QString& Ordem_Fila_Pendente) override;

private:
    struct Configuracao;
    struct LinhaRecebida;
    bool gravarNoDestino(int destino, const Configuracao& acao, const LinhaRecebida& linha, const QString& pOrdem_Fila,
                         const TValoresBase& pValores);

    Conexao& conexao_;
    FilaBase64 filaBase64_;
    DocumentoErp documento_;
    FotosErp fotos_;
    DocumentosDestino documentos_;
    TelasRecebimento telas_;
    Tela92 tela92_;
};

} // namespace talvora
