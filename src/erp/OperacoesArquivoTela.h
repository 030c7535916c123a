#pragma once

#include "erp/TValoresBase.h"

#include <QString>

namespace talvora {

// What the action processor needs of received-file storage and the screen actions. Keys are the decimal texts of
// the rows' Ordem columns. Database errors are thrown and reach the dispatcher.
class OperacoesArquivoTela {
public:
    virtual ~OperacoesArquivoTela() = default;
    virtual TValoresBase Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) = 0;
    virtual QString Gravar_Base64_Receber(const QString& pOrdem_Fila, const QString& pOrdem_Acao,
                                          const TValoresBase& pValores) = 0;
    virtual QString Retorna_Resposta_Base64_Enviar(const QString& pOrdem_Fila, const QString& pOrdem_Acao) = 0;
    virtual QString Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                            const QString& Ordem_Registro_Pendente,
                                            const QString& Ordem_Fila_Pendente) = 0;
};

} // namespace talvora
