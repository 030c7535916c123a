#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "queue/ArmazemFila.h"

#include <QString>

namespace talvora {

// Puts one outgoing message into the queue table.
class EnfileiradorWhatsapp {
public:
    EnfileiradorWhatsapp(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro);

    // Inserts one queue row; returns 1, or 0 after an error, which is logged. pID_Msg, pData_Agendado
    // (day first), pMensagem, pResposta, pID_Relatorio, pOrdem_Registro and pFiltro are stored as NULL when
    // blank; pPrioridade and pOrdem_Filial must be integers, or the row is refused like a failed insert.
    int Enviar_Whatsapp_Fila(const QString& pID_Sessao, const QString& pID_Msg, const QString& pData_Agendado,
                             const QString& pOrdem_Usuario, const QString& pFone_Whatsapp, const QString& pNome_Contato,
                             const QString& pMensagem, const QString& pResposta, const QString& pID_Relatorio,
                             const QString& pRotina_Origem, const QString& pOrdem_Registro, const QString& pFiltro,
                             const QString& pPrioridade, const QString& pOrdem_Filial);

private:
    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
};

} // namespace talvora
