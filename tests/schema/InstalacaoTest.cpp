#include "schema/Instalacao.h"
#include "comum/Erro.h"
#include "schema/TabelasEsperadas.h"
#include "support/InstalacaoTemporaria.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

TEST(Instalacao, FreshFolderGetsEveryExpectedTable) {
    teste::InstalacaoTemporaria inst;
    for (const TabelaEsperada& t : tabelasEsperadas())
        for (const auto& [campo, tipo] : t.colunas)
            EXPECT_TRUE(
                inst.valor(QStringLiteral("Select 1 From pragma_table_info(:t, :b) Where name = :c"),
                           {{"t", QLatin1String(t.nome)}, {"b", QLatin1String(t.banco)}, {"c", QLatin1String(campo)}})
                    .isValid())
                << t.banco << "." << t.nome << "." << campo;
}

} // namespace
