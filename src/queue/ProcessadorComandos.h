#pragma once

#include <QString>

namespace talvora {

// What the dispatcher needs of the command interpreter: the answer to a received command row.
class ProcessadorComandos {
public:
    virtual ~ProcessadorComandos() = default;
    // Returns the answer text (empty when there is nothing to send) and sets pTipo to the action's type.
    // pFone is the sender's number as the ERP stores phones (without "@c.us"). Errors reach the dispatcher.
    virtual QString Processar_Interpretar_Enviar(const QString& pID, const QString& pMensagem, const QString& pFone,
                                                 const QString& pOrdem_Fila, QString& pTipo) = 0;
};

} // namespace talvora
