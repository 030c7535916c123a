#pragma once

#include "db/Conexao.h"
#include "support/Apoio.h"

#include <QTemporaryDir>

namespace talvora::teste {

// A complete embedded installation in a temporary folder of its own, open on a fixed clock: every table the
// service expects exists, empty, with the queue's stamps and indexes; the current database is M7_Real, as
// after the service's start. Statements' GetDate() reads `relogio`; column defaults stored in the files
// (Data_Solicitacao, Data_Agendado, Data_Hora of the log) read the machine's clock, as they do when another
// program inserts rows. The folder and its files vanish with the object. Construction throws Erro on failure.
//
//     teste::InstalacaoTemporaria inst;
//     inst.conexao.executar("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao) Values ('1')");
//     EXPECT_EQ(inst.valor("Select Count(*) From QN_Principal.QN_Whatsapp_IDS").toInt(), 1);
class InstalacaoTemporaria {
    QTemporaryDir pasta_;

public:
    InstalacaoTemporaria();

    RelogioFixo relogio;
    Conexao conexao;

    // The data folder (QN_Principal.db, M7_Real.db, M7_Docs.db).
    QString pasta() const { return pasta_.path(); }
    // The first column of the first row a statement returns; an invalid QVariant when it returns no row.
    QVariant valor(const QString& sql, const Parametros& parametros = {});
};

} // namespace talvora::teste
