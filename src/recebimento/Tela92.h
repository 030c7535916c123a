#pragma once

#include "db/Conexao.h"

#include <QString>

namespace talvora {

// Screen 92: a customer's answer to a pending message about a service order moves the order from the
// action's waiting status to its new status, once per pending message.
class Tela92 {
public:
    explicit Tela92(Conexao& conexao) : conexao_(conexao) {}

    // The configured Mensagem after the change; "Comando não aceito" without a pending message, or when the
    // order is not found waiting (cancelled, another branch, another status); empty without a configuration
    // row. The order's change and the pending row's mark land together or not at all.
    QString Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                    const QString& Ordem_Registro_Pendente, const QString& Ordem_Fila_Pendente);

private:
    Conexao& conexao_;
};

} // namespace talvora
