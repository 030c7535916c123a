#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"

#include <QString>

namespace talvora {

// Lookups in the ERP's data that turn a phone or part of a name into a client key, a location or a
// WhatsApp number. "Contains" is a literal containment test (wildcards typed in the value match themselves)
// that ignores letter case, accented letters included, and keeps accents apart, as on SQL Server.
class BuscasErp {
public:
    BuscasErp(Conexao& conexao, RegistroAtividade& registro);

    // The Ordem of the first client whose "whatsapp" contact's Telefone is the same WhatsApp number as pFone
    // however either was typed (mesmoNumeroWhatsapp with the default area code); "0" when none, when pFone has
    // too few digits, and on a database error (which becomes an activity line, since "0" alone would hide it).
    QString Buscar_Ordem_Cli_For(const QString& pFone, const QString& dddPadrao);
    // "Latitude, Longitude" of a branch whose Nome contains Valor; empty when none. Errors reach the caller.
    QString Buscar_Localizacao_Filial(const QString& Valor);
    // Latitude_Longitude of a client whose Nome contains Valor; empty when none. Errors reach the caller.
    QString Buscar_Localizacao_Cliente(const QString& Valor);
    // Telefone of the "whatsapp" contact of a client whose Nome contains Valor; empty when none.
    QString Buscar_Contato_Cliente(const QString& Valor) { return contatoCliente(Valor).Telefone; }
    // The same client's Nome with that Telefone (both empty when none), for a contact card.
    struct ContatoCliente {
        QString Nome;
        QString Telefone;
    };
    ContatoCliente contatoCliente(const QString& Valor);

private:
    QSqlQuery consultar(const QString& tsql, const QString& sqlite, const QString& contido);
    QString primeiro(const QString& tsql, const QString& sqlite, const QString& contido);

    Conexao& conexao_;
    RegistroAtividade& registro_;
};

} // namespace talvora
