/*
 * Reads the ERP's contact list in one query and copies each row into a Contato. The query is
 * written once for SQL Server and once for the embedded database, and the embedded text adds
 * RTrim, Upper and Length.
 */
#include "erp/ListaContatos.h"

namespace talvora {

// The left join gives one row per contact telephone of at least 10 characters, or a single row
// with a null Fone_3 when there is none; a row is kept only if one of its three phones is
// non-blank.
QList<Contato> listarContatos(Conexao& conexao) {
    // The list as the ERP's screen gave it, with the entry's name beside its code. The embedded rendering compares as
    // SQL Server does: trailing blanks ignored, the contact's name without case, the telephone's length without its
    // trailing blanks (Len).
    QSqlQuery q = conexao.executar(conexao.sql(
        QStringLiteral(
            " Select Codigo,Nome,Fone_1,Fone_3,Fone_2,Ordem  From  (  Select X.Ordem, X.Codigo, X.Nome, X.Fone_1, "
            "X.Fone_2,  Case When CC.Telefone is not null    Then REPLACE(REPLACE(CC.Telefone,'-',''),' ','')  end "
            "Fone_3  From  (  Select C.Ordem, C.Codigo, C.Nome, C.Fone_1, C.Fone_2  From M7_Real..Cli_For C  Where "
            "C.Codigo > 1 and C.Inativo = 0  and  C.Ordem not in  (  Select Ordem_Cli_For From "
            "M7_Real..Cli_For_Contatos  "
            "Where Nome = 'Whatsapp'  )  ) X  Left Join M7_Real..Cli_For_Contatos CC On X.Ordem = CC.Ordem_Cli_For "
            "   and CC.Telefone <> '' and Len(CC.Telefone) >= 10  )Y Where (Fone_1 <> '' or Fone_2 <> '' or "
            "Fone_3 <> '')  Order by Codigo Desc "),
        QStringLiteral(
            " Select Codigo,Nome,Fone_1,Fone_3,Fone_2,Ordem  From  (  Select X.Ordem, X.Codigo, X.Nome, X.Fone_1, "
            "X.Fone_2,  Case When CC.Telefone is not null    Then REPLACE(REPLACE(CC.Telefone,'-',''),' ','')  end "
            "Fone_3  From  (  Select C.Ordem, C.Codigo, C.Nome, C.Fone_1, C.Fone_2  From M7_Real.Cli_For C  Where "
            "C.Codigo > 1 and C.Inativo = 0  and  C.Ordem not in  (  Select Ordem_Cli_For From "
            "M7_Real.Cli_For_Contatos  "
            "Where Upper(RTrim(Nome)) = 'WHATSAPP'  )  ) X  Left Join M7_Real.Cli_For_Contatos CC On "
            "X.Ordem = CC.Ordem_Cli_For    and RTrim(CC.Telefone) <> '' and Length(RTrim(CC.Telefone)) >= 10  )Y "
            "Where (RTrim(Fone_1) <> '' or RTrim(Fone_2) <> '' or RTrim(Fone_3) <> '')  Order by Codigo Desc ")));
    // Columns are read by position, so the select order Codigo, Nome, Fone_1, Fone_3, Fone_2,
    // Ordem must match Contato's field order; a null column becomes an empty string.
    QList<Contato> contatos;
    while (q.next())
        contatos.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString()});
    return contatos;
}

} // namespace talvora
