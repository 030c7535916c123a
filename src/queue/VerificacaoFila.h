#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "queue/ArmazemFila.h"

#include <QStringList>

namespace talvora {

// Rows that the due-rows selection would never see as they stand, found so none waits unseen.
class VerificacaoFila {
public:
    VerificacaoFila(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro)
        : conexao_(conexao), armazem_(armazem), registro_(registro) {}

    // Embedded database: an open row whose Data_Agendado another program wrote in another usual form (ISO
    // with "T", without seconds or milliseconds, with a time-zone suffix) is rewritten in the stored form of
    // the same local time; one that cannot be read as a date fails with the reason. Reads only such rows
    // (a partial index), so it costs nothing while there are none. Returns how many rows it changed.
    int normalizarDatas();

    // Outgoing rows that can never become due: Prioridade or Data_Agendado NULL. Their keys.
    QStringList nuncaDevidas();
    // One activity line naming them, when there are any.
    void informarNuncaDevidas();

private:
    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
};

} // namespace talvora
