/*
 * Tests the sending window. JanelaEnvio holds a start hour, an end hour and an enforcement flag,
 * set directly with definir or loaded from the general parameters table by AutoConfiguracao.
 * TestarJanela compares the clock's time of day against them, updates the caption returned by
 * estado and emits alterada when that state changes. A fixed clock makes each check repeatable.
 * The window is closed all day for a range over midnight, open when either hour is empty or when
 * enforcement is off, and an hour that is not a time throws on every check, naming the bad text.
 */
#include "queue/JanelaEnvio.h"
#include "comum/Erro.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The fixture builds the window over a closed embedded connection and a clock the test sets.
struct JanelaEnvioTest : ::testing::Test {
    teste::RelogioFixo relogio;
    // The window test reads no table; the connection stays closed.
    Conexao conexao{ConfigConexao::embutida(QString())};
    JanelaEnvio janela{conexao, relogio};

    // Only the time of day matters; the date is held fixed so only the hour varies between checks.
    bool abertaAs(const QTime& hora) {
        relogio.definir(QDateTime(QDate(2026, 12, 14), hora));
        return janela.TestarJanela();
    }
};

// Both ends are inclusive to the millisecond: 18:00:00.000 is open and 18:00:00.500 is closed.
// Hours may drop a leading zero, carry seconds, or be padded with blanks.
TEST_F(JanelaEnvioTest, OpenFromStartToEndBothIncluded) {
    struct Caso {
        const char* inicio;
        const char* fim;
        QTime agora;
        bool aberta;
    } casos[] = {
        {"08:00", "18:00", QTime(7, 59, 59, 999), false},
        {"08:00", "18:00", QTime(8, 0, 0), true},
        {"08:00", "18:00", QTime(12, 0, 0), true},
        {"08:00", "18:00", QTime(18, 0, 0, 0), true},
        {"08:00", "18:00", QTime(18, 0, 0, 500), false},
        {"08:00", "18:00", QTime(18, 0, 1), false},
        {"8:00", "18:00", QTime(8, 0, 0), true},
        {"08:00:30", "18:00:00", QTime(8, 0, 29), false},
        {"08:00:30", "18:00:00", QTime(8, 0, 30), true},
        {" 08:00 ", "18:00", QTime(8, 0, 0), true},
        // A range over midnight closes the window all day.
        {"22:00", "06:00", QTime(23, 0, 0), false},
        {"22:00", "06:00", QTime(3, 0, 0), false},
        {"22:00", "06:00", QTime(22, 0, 0), false},
        {"22:00", "06:00", QTime(12, 0, 0), false},
        // An empty hour opens it all day.
        {"08:00", "", QTime(3, 0, 0), true},
        {"", "18:00", QTime(23, 0, 0), true},
    };
    for (const auto& c : casos) {
        // The third argument turns enforcement on, so the hours take effect.
        janela.definir(QLatin1String(c.inicio), QLatin1String(c.fim), true);
        EXPECT_EQ(abertaAs(c.agora), c.aberta)
            << c.inicio << "-" << c.fim << " at " << c.agora.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
        // The caption follows the last result: open gives "Dentro do Horário", closed gives "Fora
        // de Horário".
        EXPECT_EQ(janela.estado(), c.aberta ? QStringLiteral("Dentro do Horário") : QStringLiteral("Fora de Horário"));
    }
}

// Before any test the caption is the waiting text. With enforcement off even "25:99" or "abc"
// never raises, the window is open at 03:00, and the hint stays hidden.
TEST_F(JanelaEnvioTest, NotEnforcedIsOpenWhateverTheHours) {
    EXPECT_EQ(janela.estado(), QStringLiteral("Aguardando Status..."));
    for (const auto fim : {"18:00", "25:99", "abc"}) {
        janela.definir(QStringLiteral("08:00"), QLatin1String(fim), false);
        EXPECT_TRUE(abertaAs(QTime(3, 0, 0))) << fim;
        EXPECT_EQ(janela.estado(), QStringLiteral("Dentro do Horário"));
        EXPECT_FALSE(janela.dicaVisivel());
    }
}

TEST_F(JanelaEnvioTest, AnHourThatIsNoTimeRaisesOnEveryTest) {
    janela.definir(QStringLiteral("08:00"), QStringLiteral("18:00"), true);
    // A closed state is reached first, so the caption check below shows that a throwing test
    // leaves the previous state in place.
    ASSERT_FALSE(abertaAs(QTime(20, 0, 0)));
    for (const auto hora :
         {"25:00", "08:60", "08:00:60", "8h00", "08", "08:00:00:00", "08:0a", "-1:00", " ", "08.00"}) {
        janela.definir(QStringLiteral("08:00"), QLatin1String(hora), true);
        try {
            abertaAs(QTime(12, 0, 0));
            ADD_FAILURE() << "no error for '" << hora << "'";
        } catch (const Erro& e) {
            // The message must quote the offending text so the bad setting can be found.
            EXPECT_TRUE(e.mensagem().contains(QLatin1String(hora))) << e.what();
        }
        // The caption keeps the last state the test reached.
        EXPECT_EQ(janela.estado(), QStringLiteral("Fora de Horário"));
    }
}

// Counting alterada: definir emits once, 09:00 changes the waiting caption to open, 10:00 changes
// nothing, and 19:00 closes, which gives three in all.
TEST_F(JanelaEnvioTest, HintNamesTheRangeAndShowsWhileEnforced) {
    int avisos = 0;
    QObject::connect(&janela, &JanelaEnvio::alterada, [&avisos] { ++avisos; });
    janela.definir(QStringLiteral("08:00"), QStringLiteral("18:30"), true);
    EXPECT_EQ(janela.dica(), QStringLiteral("Habilitado entre 08:00 e 18:30"));
    EXPECT_TRUE(janela.dicaVisivel());
    abertaAs(QTime(9, 0, 0));
    abertaAs(QTime(10, 0, 0));
    abertaAs(QTime(19, 0, 0));
    // Settings, then one change of state each time the state changes.
    EXPECT_EQ(avisos, 3);
}

// Uses a real temporary installation, so AutoConfiguracao reads an actual parameters table.
struct AutoConfiguracaoTest : ::testing::Test {
    teste::InstalacaoTemporaria inst;
    JanelaEnvio janela{inst.conexao, inst.relogio};

    // The values are QVariant so a test could store Null or a number in any column.
    void parametros(const QVariant& hr1, const QVariant& hr2, const QVariant& habilitar) {
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Parametros_Gerais "
                                             "(AutoEnvioHr1, AutoEnvioHr2, AutoEnvioHrHabilitar) Values (:a, :b, :h)"),
                              {{"a", hr1}, {"b", hr2}, {"h", habilitar}});
    }
};

TEST_F(AutoConfiguracaoTest, LoadsTheWindowFromTheParameters) {
    parametros("08:00", "18:00:30", 1);
    janela.AutoConfiguracao();
    EXPECT_EQ(janela.dica(), QStringLiteral("Habilitado entre 08:00 e 18:00:30"));
    EXPECT_TRUE(janela.dicaVisivel());
    // 18:00:30 is the end hour itself, and the end is inclusive, so the window is open.
    inst.relogio.definir(QDateTime(QDate(2026, 12, 14), QTime(18, 0, 30)));
    EXPECT_TRUE(janela.TestarJanela());
    inst.relogio.definir(QDateTime(QDate(2026, 12, 14), QTime(7, 0, 0)));
    EXPECT_FALSE(janela.TestarJanela());

    // A change of the parameters takes effect on the next load.
    inst.conexao.executar(QStringLiteral("Update QN_Principal.QN_Whatsapp_Parametros_Gerais "
                                         "Set AutoEnvioHrHabilitar = Null"));
    // Once enforcement is Null, 07:00, which was closed a moment ago, is open.
    janela.AutoConfiguracao();
    EXPECT_FALSE(janela.AutoEnvioHrHabilitar());
    EXPECT_TRUE(janela.TestarJanela());
}

// With no parameters row the earlier 08:00–09:00 setting is cleared to empty hours and no
// enforcement, so a stale window does not linger.
TEST_F(AutoConfiguracaoTest, WithoutAParametersRowTheWindowIsOpen) {
    janela.definir(QStringLiteral("08:00"), QStringLiteral("09:00"), true);
    janela.AutoConfiguracao();
    EXPECT_EQ(janela.AutoEnvioHr1(), QString());
    EXPECT_EQ(janela.AutoEnvioHr2(), QString());
    EXPECT_FALSE(janela.AutoEnvioHrHabilitar());
    EXPECT_TRUE(janela.TestarJanela());
}

// When the table is gone, the load throws Erro and keeps the hours and flag from the last
// successful load.
TEST_F(AutoConfiguracaoTest, AFailedLoadKeepsThePreviousSettings) {
    parametros("08:00", "18:00", 1);
    janela.AutoConfiguracao();
    inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_Parametros_Gerais"));
    EXPECT_THROW(janela.AutoConfiguracao(), Erro);
    EXPECT_EQ(janela.AutoEnvioHr1(), QStringLiteral("08:00"));
    EXPECT_TRUE(janela.AutoEnvioHrHabilitar());
}

} // namespace
