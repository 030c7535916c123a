#include "app/ParametrosServico.h"
#include "comum/IniArquivo.h"
#include "db/TravaServico.h"
#include "support/InstalacaoTemporaria.h"
#include "support/ServidorFalso.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// 94 characters, as the settings file's key must have.
const QString kChave =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU");

// The desktop program under a real X server that goes away while the program sends: the program ends saying
// why, and the queue is free for the next start.
TEST(TelaPerdida, TheProgramEndsSayingWhyAndLeavesTheQueueFree) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    teste::InstalacaoTemporaria inst;
    teste::ServidorFalso gateway;
    gateway.responder([](const auto&) { return teste::RespostaFalsa{201, R"({"key":{"id":"3EB0TELA"}})"}; });
    ParametrosServico::gravar(inst.conexao, CifraConfiguracao(kChave),
                              {.indiceApiDestino = QStringLiteral("2"),
                               .endpoint = QString::fromLatin1(gateway.url()),
                               .token = QStringLiteral("k"),
                               .nomeInstancia = QStringLiteral("loja"),
                               .dddPadrao = QStringLiteral("82")});
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, "
                                         "Fone_Contato, Mensagem, Rotina_Origem, Prioridade) Values ('1', :d, "
                                         "'5582999990001', 'antes da tela cair', 'Msg1', 1)"),
                          {{QStringLiteral("d"), QDateTime::currentDateTime().addSecs(-60)}});
    IniArquivo ini;
    ini.definir(QStringLiteral("Servico"), QStringLiteral("ChaveCrypt"), kChave);
    ini.definir(QStringLiteral("Servico"), QStringLiteral("VerificarInternet"), QStringLiteral("0"));
    ini.definir(QStringLiteral("Servico"), QStringLiteral("IntervaloFilaMs"), QStringLiteral("200"));
    ini.definir(QStringLiteral("Banco"), QStringLiteral("PastaDados"), inst.pasta());
    // The window's size is kept beside the last connection: in the test's folder, not the user's.
    ini.definir(QStringLiteral("Banco"), QStringLiteral("ArquivoUltimaConexao"),
                inst.pasta() + QStringLiteral("/Conexao.ini"));
    const QString arquivo = inst.pasta() + QStringLiteral("/talvora.ini");
    ini.gravar(arquivo);

    QProcess x;
    x.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray tela;
    while (!tela.contains('\n') && x.waitForReadyRead(10000))
        tela += x.readAllStandardOutput();
    ASSERT_TRUE(tela.contains('\n')) << "Xvfb chose no display: " << x.readAllStandardError().toStdString();

    QProcess programa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(tela.trimmed()));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("VODUDA_TALVORA_SETTINGS"), arquivo);
    programa.setProcessEnvironment(ambiente);
    programa.start(QStringLiteral(TALVORA_DESKTOP), {});
    if (!gateway.aguardar(1, 20000)) {
        // What the program said is read only once it has ended.
        programa.kill();
        programa.waitForFinished(10000);
        FAIL() << "nothing was sent within 20 s; the program wrote: " << programa.readAllStandardError().toStdString();
    }

    x.terminate();
    ASSERT_TRUE(x.waitForFinished(10000));
    ASSERT_TRUE(programa.waitForFinished(15000));
    const QString saida = QString::fromLocal8Bit(programa.readAllStandardError());
    EXPECT_NE(programa.exitCode(), 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("a conexão com a tela foi perdida e o programa terminou")))
        << saida.toStdString();
    EXPECT_FALSE(TravaServico::emUso(inst.conexao));
    EXPECT_FALSE(inst.valor(QStringLiteral("Select Data_Enviado From QN_Principal.QN_Whatsapp_Fila")).isNull());
}

} // namespace
