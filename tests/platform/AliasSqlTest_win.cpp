/*
 * Checks that AliasSql::valor reads SQL Server client aliases from the registry's ConnectTo key
 * and matches the alias name without regard to case. AliasesNoRegistro writes two aliases when it
 * is built and removes them when it is destroyed, so they exist only while the test runs.
 */
#include "platform/AliasSql.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Aliases as the SQL Server client's configuration tool writes them.
struct AliasesNoRegistro {
    // The native format makes this QSettings read and write the registry key itself, the same
    // place the lookup reads.
    QSettings connectTo{QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"),
                        QSettings::NativeFormat};
    AliasesNoRegistro() {
        connectTo.setValue(QStringLiteral("LOJA1"), QStringLiteral("DBMSSOCN,192.0.2.10,1433"));
        connectTo.setValue(QStringLiteral("Estoque"), QStringLiteral("DBMSSOCN,srv-estoque\\SQLEXPRESS"));
        // Writes the values out before the lookup runs, so a reader of the key already sees them.
        connectTo.sync();
    }
    // Removes only the two values it added and leaves the ConnectTo key in place.
    ~AliasesNoRegistro() {
        connectTo.remove(QStringLiteral("LOJA1"));
        connectTo.remove(QStringLiteral("Estoque"));
    }
};

} // namespace

TEST(AliasSql, ReadsTheClientsConnectToKeyWithoutCaseInTheName) {
    AliasesNoRegistro registro;
    // This entry has the same name as a registry alias but a different value. The expected results
    // are the registry's, so the registry's value wins.
    const AliasesSql doArquivo{{QStringLiteral("LOJA1"), QStringLiteral("DBMSSOCN,errado,1")}};
    const struct {
        const char* nome;
        const char* valor;
    } casos[] = {{"LOJA1", "DBMSSOCN,192.0.2.10,1433"},
                 {"loja1", "DBMSSOCN,192.0.2.10,1433"},
                 {"ESTOQUE", "DBMSSOCN,srv-estoque\\SQLEXPRESS"},
                 {"LOJA2", ""}};
    // LOJA2 is in neither source, and its lookup yields an empty text.
    for (const auto& c : casos)
        EXPECT_EQ(AliasSql::valor(QString::fromUtf8(c.nome), doArquivo), QString::fromUtf8(c.valor)) << c.nome;
}
