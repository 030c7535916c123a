#pragma once

#include "db/Conexao.h"

#include <QList>
#include <QString>

namespace talvora {

// One row of the contact list: an active customer or supplier with a telephone and no WhatsApp contact yet.
struct Contato {
    QString Codigo;
    QString Nome;
    QString Fone_1;
    QString Fone_3; // a contact row's telephone without dashes and blanks
    QString Fone_2;
    QString Ordem;
};

// The ERP's customers and suppliers that have a telephone but no contact named "Whatsapp", newest code first;
// one row per qualifying contact telephone. Reads only. Errors reach the caller as Erro.
QList<Contato> listarContatos(Conexao& conexao);

} // namespace talvora
