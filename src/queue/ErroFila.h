#pragma once

#include <QString>

namespace talvora {

// One row of the operator's error list: a queue row that failed and was not sent.
struct ErroFila {
    QString Ordem;
    QString Nome_Contato;
    QString Fone_Contato;
    QString Erro;
    QString Rotina_Origem;
};

} // namespace talvora
