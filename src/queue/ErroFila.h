#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace talvora {

// One row of the operator's error list: a queue row that failed and was not sent.
struct ErroFila {
    QString Ordem;
    QString Nome_Contato;
    QString Fone_Contato;
    QString Erro;
    QString Rotina_Origem;
    // What the phone reported (through the webhook): a row failed for lack of an answer may still have arrived.
    QDateTime Data_Entregue;
    QDateTime Data_Lida;
};

// The error list as the operator's grid receives it: how many rows failed, and the first page of them in Ordem
// order. The grid reads the pages after it as it is scrolled, so a long list costs neither time nor memory.
struct PaginaErros {
    qint64 total = 0;
    QList<ErroFila> linhas;
};

} // namespace talvora
