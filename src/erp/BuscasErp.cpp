/*
 * Runs ERP lookups that map a phone or part of a name to a client key, a location or a WhatsApp
 * contact. Each query is written twice, for SQL Server and for the embedded database, and
 * conexao_.sql picks the text that matches the connection. consultar binds the value as :Valor: a
 * LIKE pattern on SQL Server, plain text for ContemTexto. primeiro reads the first column of the
 * first row. The phone lookup instead narrows rows in SQL by the number's final digits and
 * confirms each candidate with mesmoNumeroWhatsapp.
 */
#include "erp/BuscasErp.h"

#include "comum/Erro.h"
#include "comum/NumeroTelefone.h"
#include "db/FinalNumeroSql.h"

namespace talvora {
namespace {

// SQL Server's LIKE pattern for "contains valor": '!' escapes the wildcards and itself.
QString padraoContem(const QString& valor) {
    // Each !, %, _ and [ gets a ! in front, so "50%_off" becomes "%50!%!_off%", which the query's
    // Escape '!' matches literally.
    QString escapado;
    for (const QChar c : valor) {
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            escapado += QLatin1Char('!');
        escapado += c;
    }
    // The surrounding % turn the escaped text into a contains test; on SQL Server an empty value
    // gives "%%", which matches every non-null name.
    return QLatin1Char('%') + escapado + QLatin1Char('%');
}

} // namespace

BuscasErp::BuscasErp(Conexao& conexao, RegistroAtividade& registro) : conexao_(conexao), registro_(registro) {}

// The SQL text and the bound value are both chosen by the same connection, so the pattern form and
// the plain-text form never mix.
QSqlQuery BuscasErp::consultar(const QString& tsql, const QString& sqlite, const QString& contido) {
    // SQL Server tests containment with LIKE; the embedded database with ContemTexto, which takes the text
    // itself and folds case for accented letters too, as SQL Server's collation does.
    return conexao_.executar(conexao_.sql(tsql, sqlite),
                             {{QStringLiteral("Valor"), conexao_.sql(padraoContem(contido), contido)}});
}

QString BuscasErp::primeiro(const QString& tsql, const QString& sqlite, const QString& contido) {
    QSqlQuery q = consultar(tsql, sqlite, contido);
    // Only the first row is read. With several matches the database's row order decides which one,
    // since the queries have no Order By.
    return q.next() ? q.value(0).toString() : QString();
}

QString BuscasErp::Buscar_Ordem_Cli_For(const QString& pFone, const QString& dddPadrao) {
    // ERP users type phones as they like: a literal containment test would miss almost every customer.
    const QString final = finalNumero(pFone);
    // When pFone yields no final digits no query runs, and "0" comes back at once.
    if (final.isEmpty())
        return QStringLiteral("0");
    try {
        // The embedded text adds COLLATE SQLSERVER to the 'whatsapp' literal so the contact name
        // compares as SQL Server's collation would.
        const QString contato =
            QStringLiteral("CC.Nome = 'whatsapp' and ") + condicaoFinalNumero(conexao_, QStringLiteral("CC.Telefone"));
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral(" Select C.Ordem, CC.Telefone From M7_Real..Cli_For C "
                                        " Inner Join M7_Real..Cli_For_Contatos CC On CC.Ordem_Cli_For = C.Ordem "
                                        " Where ") +
                             contato,
                         QStringLiteral(" Select C.Ordem, CC.Telefone From M7_Real.Cli_For C "
                                        " Inner Join M7_Real.Cli_For_Contatos CC On CC.Ordem_Cli_For = C.Ordem "
                                        " Where ") +
                             QString(contato).replace(QStringLiteral("'whatsapp'"),
                                                      QStringLiteral("'whatsapp' COLLATE SQLSERVER"))),
            {{QStringLiteral("FinalNumero"), final}});
        // The final-digits condition only narrows the rows. Each Telefone is then checked in full
        // against pFone, and the first match in the database's row order wins.
        while (q.next())
            if (mesmoNumeroWhatsapp(q.value(1).toString(), pFone, dddPadrao))
                return q.value(0).toString();
        return QStringLiteral("0");
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
        return QStringLiteral("0");
    }
}

QString BuscasErp::Buscar_Localizacao_Filial(const QString& Valor) {
    // Top 1 on SQL Server and Limit 1 on the embedded side keep one branch; the coordinates are
    // joined with ", " by + and by || respectively.
    return primeiro(QStringLiteral(" Select Top 1 G.Latitude + ', ' + G.Longitude Localizacao "
                                   " From M7_Real..Filiais F "
                                   " Inner Join QN_Principal..QN_Filial_Geolocalizacao G On G.Ordem_Filial = F.Ordem "
                                   " Where F.Nome Like :Valor Escape '!' "),
                    QStringLiteral(" Select G.Latitude || ', ' || G.Longitude Localizacao "
                                   " From M7_Real.Filiais F "
                                   " Inner Join QN_Principal.QN_Filial_Geolocalizacao G On G.Ordem_Filial = F.Ordem "
                                   " Where ContemTexto(F.Nome, :Valor) Limit 1 "),
                    Valor);
}

QString BuscasErp::Buscar_Localizacao_Cliente(const QString& Valor) {
    return primeiro(QStringLiteral(" Select Top 1 G.Latitude_Longitude  From M7_Real..Cli_For C "
                                   " Inner Join QN_Principal..QN_CliFor_Geolocalizacao G On G.Ordem_Cli_For = C.Ordem "
                                   " Where C.Nome Like :Valor Escape '!' "),
                    QStringLiteral(" Select G.Latitude_Longitude From M7_Real.Cli_For C "
                                   " Inner Join QN_Principal.QN_CliFor_Geolocalizacao G On G.Ordem_Cli_For = C.Ordem "
                                   " Where ContemTexto(C.Nome, :Valor) Limit 1 "),
                    Valor);
}

BuscasErp::ContatoCliente BuscasErp::contatoCliente(const QString& Valor) {
    QSqlQuery q =
        consultar(QStringLiteral(" Select Top 1 CC.Telefone, C.Nome  From M7_Real..Cli_For C "
                                 " Inner Join M7_Real..Cli_For_Contatos CC On CC.Ordem_Cli_For = C.Ordem "
                                 " Where CC.Nome = 'whatsapp' and C.Nome Like :Valor Escape '!' "),
                  QStringLiteral(" Select CC.Telefone, C.Nome From M7_Real.Cli_For C "
                                 " Inner Join M7_Real.Cli_For_Contatos CC On CC.Ordem_Cli_For = C.Ordem "
                                 " Where CC.Nome = 'whatsapp' COLLATE SQLSERVER and ContemTexto(C.Nome, :Valor) "
                                 " Limit 1 "),
                  Valor);
    // Without a row both fields are empty, which Buscar_Contato_Cliente passes on as an empty
    // Telefone.
    if (!q.next())
        return {};
    // The query selects Telefone first and Nome second, while ContatoCliente lists Nome first, so
    // the columns are taken in reverse.
    return {q.value(1).toString(), q.value(0).toString()};
}

} // namespace talvora
