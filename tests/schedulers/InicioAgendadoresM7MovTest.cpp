/*
 * Tests the two start-up checks that decide whether each M7Mov scheduler runs. The first looks
 * only at the configuration table for a row in mode 1. The second looks only at its own M7Mov2 row
 * in the scheduling table, and runs unless that row is marked inactive. limpar empties both tables
 * before each case, so no case sees another's rows, and database errors must propagate as Erro.
 */
#include "BancoM7Mov.h"

using namespace talvora;

namespace {

struct InicioAgendadoresM7MovTest : teste::BancoM7Mov {
    void limpar() {
        // The connection's tables are reached through the QN_Principal prefix, as on the embedded
        // backend.
        for (const auto tabela : {"QN_Whatsapp_Auto_Agendar", "QN_Whatsapp_Auto_Agendar_M7Mov"})
            inst.conexao.executar(QStringLiteral("Delete From QN_Principal.%1").arg(QLatin1String(tabela)));
    }
};

TEST_F(InicioAgendadoresM7MovTest, SchedulerOneRunsWhenSomeConfigurationIsActive) {
    struct Caso {
        std::vector<int> modos;
        bool ligado;
    } casos[] = {{{}, false}, {{0}, false}, {{0, 2}, false}, {{1}, true}, {{0, 1, 1}, true}};
    for (const auto& c : casos) {
        limpar();
        for (const int modo : c.modos)
            configuracao(1, 5, 3, QStringLiteral("x"), 77, modo);
        // Its own row in QN_Whatsapp_Auto_Agendar plays no part.
        agenda(QStringLiteral("M7Mov1"), QVariant(), 1, 1);
        EXPECT_EQ(AgendadoresM7Mov::m7Mov1Configurado(inst.conexao), c.ligado) << c.modos.size();
    }
}

TEST_F(InicioAgendadoresM7MovTest, SchedulerTwoRunsWhenItsRowIsNotInactive) {
    struct Caso {
        const char* rotina; // nullptr: no row
        QVariant inativo;
        bool ligado;
    } casos[] = {
        {nullptr, 0, false},  {"M7Mov2", QVariant(), true}, {"M7Mov2", 0, true},
        {"M7Mov2", 1, false}, {"M7Mov1", 0, false},         {"m7mov2", 0, true},
    };
    for (const auto& c : casos) {
        limpar();
        // Configuration rows play no part.
        configuracao(1, 5, 3, QStringLiteral("x"));
        if (c.rotina)
            agenda(QLatin1String(c.rotina), QVariant(), 1, c.inativo);
        EXPECT_EQ(AgendadoresM7Mov::m7Mov2Configurado(inst.conexao), c.ligado)
            << (c.rotina ? c.rotina : "no row") << " " << c.inativo.toString().toStdString();
    }
}

TEST_F(InicioAgendadoresM7MovTest, DatabaseErrorsReachTheStartUp) {
    // Both tables are hidden, so each check fails on the table it reads.
    esconderTabela(QStringLiteral("QN_Whatsapp_Auto_Agendar_M7Mov"));
    esconderTabela(QStringLiteral("QN_Whatsapp_Auto_Agendar"));
    EXPECT_THROW(AgendadoresM7Mov::m7Mov1Configurado(inst.conexao), Erro);
    EXPECT_THROW(AgendadoresM7Mov::m7Mov2Configurado(inst.conexao), Erro);
}

} // namespace
