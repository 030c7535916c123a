/*
 * Tests the ERP lookups in BuscasErp against a temporary installation database seeded in SetUp
 * with clients, their contacts, branches and geolocations. Buscar_Ordem_Cli_For matches a WhatsApp
 * number however it was typed, and on failure it gives "0" and writes one "Erro: " line to the
 * activity log. The name lookups match part of a name as literal text and raise Erro when the
 * query fails. Activity lines are collected so tests can assert that there are none, or exactly
 * one.
 */
#include "erp/BuscasErp.h"
#include "comum/Erro.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

struct BuscasErpTest : ::testing::Test {
    teste::InstalacaoTemporaria inst;
    RegistroAtividade registro{nullptr, 0}; // every line, repetitions too
    // Gathers the lines written to registro so the tests can check what was logged.
    teste::ColetorAtividade atividade{registro};
    // Built after inst and registro, both of which it uses.
    BuscasErp buscas{inst.conexao, registro};

    void SetUp() override {
        // The seed names hold "%", "_" and accents to prove search terms are literal. Contact
        // names "whatsapp", "WhatsApp" and "WHATSAPP" all count as WhatsApp. Client 4 has only a
        // fixed line, branch 2 has no geolocation row and branch 3 has a null latitude.
        for (const char* sql : {
                 "Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values "
                 "(1, 11, 'Ana Souza'), (2, 12, 'Bia 100% Moda'), (3, 13, 'Caio_Lima'), (4, 14, 'Dora'),"
                 "(5, 15, 'JOSÉ DA CONCEIÇÃO'), (6, 16, 'Élida')",
                 "Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values "
                 "(1, 'whatsapp', '82 99999-1234'), (2, 'WhatsApp', '5582988881234'), (3, 'email', '82 97777-0000'),"
                 "(3, 'whatsapp', '82977770000'), (4, 'fixo', '8233334444'), (5, 'whatsapp', '82955550000'),"
                 "(6, 'WHATSAPP', '82966660000')",
                 "Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro'), (2, 'Loja Sul'), (3, 'Loja "
                 "Norte'), (4, 'Loja São Brás')",
                 "Insert Into QN_Principal.QN_Filial_Geolocalizacao (Ordem_Filial, Latitude, Longitude) Values "
                 "(1, '-9.6658', '-35.7353'), (3, Null, '-35.7'), (4, '-9.5', '-35.6')",
                 "Insert Into QN_Principal.QN_CliFor_Geolocalizacao (Ordem_Cli_For, Latitude_Longitude) Values "
                 "(1, '-9.60, -35.70'), (5, '-9.61, -35.71')",
             })
            inst.conexao.executar(QString::fromUtf8(sql));
    }
};

TEST_F(BuscasErpTest, OrdemCliForFindsTheClientByItsWhatsappNumberHoweverItWasTyped) {
    struct Caso {
        const char* fone;
        const char* cliente;
    } casos[] = {
        {"5582999991234", "1"},
        {"(82) 9999-1234", "1"}, // without the ninth digit
        {"99999-1234", "1"},     // without area code: the default applies
        {"5582988881234", "2"},
        {"+55 82 98888-1234", "2"},
        {"5582977770000", "3"}, // the client's whatsapp contact, not its e-mail one
        {"8233334444", "0"},    // a fixed line is no whatsapp contact
        {"5511999991234", "0"}, // the same local number in another area
        {"1234", "0"},          // too few digits to be a number
        {"", "0"},
        {"%", "0"},
        {"_", "0"},
        {"[0-9]", "0"},
    };
    // Every case uses "82" as the default area code, which is why "99999-1234" still finds client
    // 1 while "5511999991234" finds no one.
    for (const auto& c : casos)
        EXPECT_EQ(buscas.Buscar_Ordem_Cli_For(QLatin1String(c.fone), QStringLiteral("82")), QLatin1String(c.cliente))
            << c.fone;
    // A lookup that finds nothing logs nothing.
    EXPECT_TRUE(atividade.linhas.isEmpty());
}

TEST_F(BuscasErpTest, OrdemCliForGivesZeroOnAFailureAndSaysWhy) {
    // With the contacts table gone, the query fails and the lookup must turn that into "0" plus
    // one logged line.
    inst.conexao.executar(QStringLiteral("Drop Table M7_Real.Cli_For_Contatos"));
    EXPECT_EQ(buscas.Buscar_Ordem_Cli_For(QStringLiteral("5582999991234"), QStringLiteral("82")), QStringLiteral("0"));
    ASSERT_EQ(atividade.linhas.size(), 1);
    EXPECT_TRUE(atividade.linhas.first().startsWith(QStringLiteral("Erro: ")));
    EXPECT_TRUE(atividade.linhas.first().contains(QLatin1String("no such table")));
}

TEST_F(BuscasErpTest, LocationsAndContactsByPartOfTheName) {
    struct Caso {
        // A pointer to a member function lets one loop drive all three lookups.
        QString (BuscasErp::*busca)(const QString&);
        const char* valor;
        const char* esperado;
    } casos[] = {
        {&BuscasErp::Buscar_Localizacao_Filial, "Centro", "-9.6658, -35.7353"},
        {&BuscasErp::Buscar_Localizacao_Filial, "centro", "-9.6658, -35.7353"},
        {&BuscasErp::Buscar_Localizacao_Filial, "Sul", ""},   // no geolocation row
        {&BuscasErp::Buscar_Localizacao_Filial, "Norte", ""}, // latitude missing
        {&BuscasErp::Buscar_Localizacao_Filial, "%", ""},
        {&BuscasErp::Buscar_Localizacao_Cliente, "Souza", "-9.60, -35.70"},
        {&BuscasErp::Buscar_Localizacao_Cliente, "Bia", ""},
        {&BuscasErp::Buscar_Contato_Cliente, "Ana", "82 99999-1234"},
        {&BuscasErp::Buscar_Contato_Cliente, "100%", "5582988881234"},
        {&BuscasErp::Buscar_Contato_Cliente, "Caio_", "82977770000"},
        {&BuscasErp::Buscar_Contato_Cliente, "o_L", "82977770000"},
        {&BuscasErp::Buscar_Contato_Cliente, "a_S", ""},
        {&BuscasErp::Buscar_Contato_Cliente, "Dora", ""}, // no whatsapp contact
        {&BuscasErp::Buscar_Contato_Cliente, "Zé", ""},
        // As SQL Server's usual collation: case folded for accented letters too (SQLite's LIKE folds ASCII
        // only), accents kept apart.
        {&BuscasErp::Buscar_Contato_Cliente, "josé", "82955550000"},
        {&BuscasErp::Buscar_Contato_Cliente, "Conceição", "82955550000"},
        {&BuscasErp::Buscar_Contato_Cliente, "ÉLIDA", "82966660000"},
        {&BuscasErp::Buscar_Contato_Cliente, "élida", "82966660000"},
        {&BuscasErp::Buscar_Contato_Cliente, "Jose", ""},
        {&BuscasErp::Buscar_Contato_Cliente, "CONCEICAO", ""},
        {&BuscasErp::Buscar_Contato_Cliente, "Elida", ""},
        {&BuscasErp::Buscar_Localizacao_Cliente, "da conceiÇão", "-9.61, -35.71"},
        {&BuscasErp::Buscar_Localizacao_Filial, "SÃO BRÁS", "-9.5, -35.6"},
        {&BuscasErp::Buscar_Localizacao_Filial, "sao bras", ""},
    };
    // Traced: "Caio_" and "o_L" find Caio_Lima because "_" is matched literally, while "a_S" finds
    // nothing in "Ana Souza", where an underscore as a wildcard would have matched the space.
    for (const auto& c : casos)
        EXPECT_EQ((buscas.*c.busca)(QString::fromUtf8(c.valor)), QString::fromUtf8(c.esperado)) << c.valor;
}

TEST_F(BuscasErpTest, LocationAndContactFailuresReachTheCaller) {
    // These lookups raise the failure instead of giving an empty result, unlike
    // Buscar_Ordem_Cli_For.
    inst.conexao.executar(QStringLiteral("Drop Table M7_Real.Cli_For"));
    EXPECT_THROW(buscas.Buscar_Localizacao_Cliente(QStringLiteral("Ana")), Erro);
    EXPECT_THROW(buscas.Buscar_Contato_Cliente(QStringLiteral("Ana")), Erro);
    inst.conexao.executar(QStringLiteral("Drop Table M7_Real.Filiais"));
    EXPECT_THROW(buscas.Buscar_Localizacao_Filial(QStringLiteral("Centro")), Erro);
}

} // namespace
