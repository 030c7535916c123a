#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "support/InstalacaoTemporaria.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

const QString kChave = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW");

struct ServicoTalvoraTest : ::testing::Test {
    teste::InstalacaoTemporaria inst;
    RegistroAtividade registro{nullptr, 0};  // every line, repetitions too
    teste::ColetorAtividade atividade{registro};
    teste::AvisosGravados avisos;
    Configuracao config = [] {
        Configuracao c;
        c.chaveCrypt = kChave;
        return c;
    }();
    std::unique_ptr<ServicoTalvora> servico;

    void criar() {
        config.pastaDados = inst.pasta();
        servico = std::make_unique<ServicoTalvora>(config, inst.conexao, registro, avisos, inst.relogio);
    }
    void gravarParametros(const QString& gateway, const QString& endpoint, const QString& token, const QString& ddd) {
        ParametrosServico::gravar(inst.conexao, CifraConfiguracao(kChave),
                                  {gateway, endpoint, token, QStringLiteral("loja1"), ddd, {}, {}, false});
    }
};

TEST_F(ServicoTalvoraTest, StartUpLoadsAndDeciphersTheParametersAndConfiguresTheClient) {
    gravarParametros(QStringLiteral("2"), QStringLiteral("https://evo.exemplo:8080"), QStringLiteral("tok-123"),
                     QStringLiteral("31"));
    EXPECT_NE(inst.valor(QStringLiteral("Select Endpoint From QN_Principal.QN_Whatsapp_Parametros_Gerais")).toString(),
              QStringLiteral("https://evo.exemplo:8080"))
        << "stored enciphered";
    criar();
    servico->Abertura();
    ASSERT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao) << atividade.linhas.join(QLatin1Char('\n')).toStdString();
    const EstadoServico& e = servico->estado();
    EXPECT_EQ(e.Indice_API_Destino, QStringLiteral("2"));
    EXPECT_EQ(e.Indice_Tipo_Envio, QStringLiteral("0"));
    EXPECT_EQ(e.Endpoint, QStringLiteral("https://evo.exemplo:8080"));
    EXPECT_EQ(e.Token, QStringLiteral("tok-123"));
    TApiFonivo& api = servico->ApiFonivo1();
    EXPECT_EQ(api.EvolutionApiURL(), QStringLiteral("https://evo.exemplo:8080"));
    EXPECT_EQ(api.ChaveApi(), QStringLiteral("tok-123"));
    EXPECT_EQ(api.NomeInstancia(), QStringLiteral("loja1"));
    EXPECT_EQ(api.DDDPadrao(), QStringLiteral("31"));
    EXPECT_EQ(api.VersionAPI(), TVersionOption::V2);
    EXPECT_EQ(api.CodigoPais(), QStringLiteral("55"));
    EXPECT_TRUE(servico->TimeInternet.isActive());
    EXPECT_TRUE(atividade.linhas.contains(QStringLiteral("Serviço em execução")));
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(ServicoTalvoraTest, MissingRowOrKeyLeavesValuesAsStoredWithOneLine) {
    config.chaveCrypt.clear();
    criar();
    servico->Abertura();
    ASSERT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    EXPECT_EQ(servico->estado().Indice_API_Destino, QString());
    EXPECT_EQ(servico->ApiFonivo1().DDDPadrao(), QString()) << "the built-in area code never survives start-up";
    EXPECT_EQ(atividade.linhas.count(CifraConfiguracao::avisoSemChave()), 1);

    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Parametros_Gerais "
                                         "(Indice_API_Destino, Endpoint, Token) Values (NULL, 'http://plain', NULL)"));
    servico->Abertura();
    EXPECT_EQ(servico->estado().Indice_API_Destino, QStringLiteral("0"));
    EXPECT_EQ(servico->estado().Endpoint, QStringLiteral("http://plain"));
    EXPECT_EQ(servico->estado().Token, QString());
}

TEST_F(ServicoTalvoraTest, AnErrorEndsTheSequenceVisiblyAndKeepsTheInternetWatch) {
    inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_Parametros_Gerais"));
    criar();
    servico->Abertura();
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::Parado);
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(avisos.textos[0].contains(QStringLiteral("QN_Whatsapp_Parametros_Gerais"))) << avisos.textos[0].toStdString();
    EXPECT_TRUE(servico->TimeInternet.isActive());
}

TEST_F(ServicoTalvoraTest, AnIncompleteInstallationNamesTheMissingTablesAndTheCommand) {
    inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_IDS"));
    inst.conexao.executar(QStringLiteral("Drop Table M7_Real.Filiais"));
    criar();
    servico->Abertura();
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::Parado);
    EXPECT_EQ(avisos.textos,
              QStringList{QStringLiteral("Instalação embutida incompleta em %1: faltam as tabelas "
                                         "QN_Principal.QN_Whatsapp_IDS, M7_Real.Filiais (complete-a com: "
                                         "voduda_talvorad install)")
                              .arg(inst.pasta())});
}

TEST_F(ServicoTalvoraTest, LosingAndRegainingTheInternetIsOneLineEach) {
    config.enderecoTesteInternet = QStringLiteral("checagem.exemplo");
    criar();
    bool online = true;
    servico->definirSondaInternet([&] { return online; });
    for (const bool estado : {true, false, false, false, true, true}) {
        online = estado;
        servico->TimeInternetTimer();
    }
    EXPECT_EQ(atividade.linhas, (QStringList{QStringLiteral("Sem acesso à internet (checagem.exemplo inacessível): "
                                                            "envio pausado"),
                                             QStringLiteral("Internet acessível de novo: envio retomado")}));
}

TEST_F(ServicoTalvoraTest, InternetWatchSwitchesTheQueueTimers) {
    criar();
    bool online = false;
    servico->definirSondaInternet([&] { return online; });
    QList<bool> mudancas;
    QObject::connect(servico.get(), &ServicoTalvora::internetAlterada, [&](bool v) { mudancas << v; });
    servico->TimeInternetTimer();
    EXPECT_FALSE(servico->TimeFila1.isActive());
    EXPECT_FALSE(servico->TimerConfiguracao.isActive());
    EXPECT_TRUE(servico->ImgNetOffVisivel());
    online = true;
    servico->TimeInternetTimer();
    EXPECT_TRUE(servico->TimeFila1.isActive());
    EXPECT_TRUE(servico->TimerConfiguracao.isActive());
    EXPECT_FALSE(servico->ImgNetOffVisivel());
    EXPECT_TRUE(servico->TimeInternet.isActive());
    online = false;
    servico->TimeInternetTimer();
    EXPECT_FALSE(servico->TimeFila1.isActive());
    EXPECT_EQ(mudancas, (QList<bool>{false, true, false}));
}

TEST_F(ServicoTalvoraTest, RestartPathConnectsByItselfAndRuns) {
    criar();
    servico->FormCreate(true);
    EXPECT_TRUE(atividade.linhas.value(0).startsWith(QStringLiteral("Reiniciada em: ")));
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    servico->parar();
    EXPECT_EQ(servico->fase(), ServicoTalvora::Fase::Parado);
    EXPECT_FALSE(servico->TimeInternet.isActive());
}

TEST_F(ServicoTalvoraTest, SqlServerWithoutTheLastConnectionFileStaysIdleAndSaysWhy) {
    QTemporaryDir pasta;
    config.backend = Backend::SqlServer;
    config.arquivoUltimaConexao = pasta.filePath(QStringLiteral("Conexao.ini"));
    Conexao sqlServer(config.configConexao(), &inst.relogio);
    ServicoTalvora s(config, sqlServer, registro, avisos, inst.relogio);
    s.FormCreate(true);
    EXPECT_EQ(s.fase(), ServicoTalvora::Fase::Parado);
    EXPECT_TRUE(atividade.linhas.contains(QStringLiteral("Arquivo da última conexão não encontrado: ") +
                                          config.arquivoUltimaConexao));
    EXPECT_FALSE(sqlServer.conectado());
}

TEST_F(ServicoTalvoraTest, ASecondServiceOnTheSameQueueRefusesToStart) {
    criar();
    servico->Abertura();
    ASSERT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao);
    Conexao outra(ConfigConexao::embutida(inst.pasta()), &inst.relogio);
    outra.abrir();
    ServicoTalvora segundo(config, outra, registro, avisos, inst.relogio);
    segundo.Abertura();
    EXPECT_EQ(segundo.fase(), ServicoTalvora::Fase::Parado);
    ASSERT_EQ(avisos.textos.size(), 1);
}

// Services of different sessions share one queue; the sales-event schedulers run in the first of them only, so a
// sale is queued once, and the other says why its schedulers stay off.
TEST_F(ServicoTalvoraTest, ServicesOfDifferentSessionsShareTheQueueAndOneRunsTheSchedulers) {
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov (Modo, ID) "
                                         "Values (1, 1)"));
    config.filtrarId = QStringLiteral("1");
    criar();
    servico->Abertura();
    ASSERT_EQ(servico->fase(), ServicoTalvora::Fase::EmExecucao) << avisos.textos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(servico->M7Mov1.isActive());

    Conexao outra(ConfigConexao::embutida(inst.pasta()), &inst.relogio);
    outra.abrir();
    Configuracao sessao2 = config;
    sessao2.filtrarId = QStringLiteral("2");
    ServicoTalvora segundo(sessao2, outra, registro, avisos, inst.relogio);
    segundo.Abertura();
    ASSERT_EQ(segundo.fase(), ServicoTalvora::Fase::EmExecucao) << avisos.textos.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(segundo.M7Mov1.isActive());
    EXPECT_EQ(atividade.linhas.filter(QStringLiteral("Agendadores de vendas não iniciados: Outro serviço já agenda "
                                                     "as mensagens de vendas da fila de"))
                  .size(),
              1)
        << atividade.linhas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
