#pragma once

#include "erp/OperacoesArquivoTela.h"

namespace talvora {

// Received-file storage and screen actions in a build that has none: each operation fails saying so, and the
// dispatcher logs it and treats the row like any other whose handling failed.
class OperacoesArquivoTelaIndisponiveis : public OperacoesArquivoTela {
public:
    TValoresBase Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) override;
    QString Gravar_Base64_Receber(const QString& pOrdem_Fila, const QString& pOrdem_Acao,
                                  const TValoresBase& pValores) override;
    QString Retorna_Resposta_Base64_Enviar(const QString& pOrdem_Fila, const QString& pOrdem_Acao) override;
    QString Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                    const QString& Ordem_Registro_Pendente,
                                    const QString& Ordem_Fila_Pendente) override;
};

} // namespace talvora
