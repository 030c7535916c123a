/*
 * Runs the built desktop program as a separate process on its own Xvfb display, with an embedded
 * installation and a fake gateway, and takes the display away once a send has been seen. The
 * settings file reaches the program through VODUDA_TALVORA_SETTINGS. A 200 ms queue interval and
 * one row dated a minute back make a send happen soon after start. After X stops, the test expects
 * a nonzero exit, the lost-display message on stderr, the service lock released and the row marked
 * sent.
 */
#include "console/ProgramaDesktop.h"
#include "db/TravaServico.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The desktop program under a real X server that goes away while the program sends: the program ends saying
// why, and the queue is free for the next start.
TEST(TelaPerdida, TheProgramEndsSayingWhyAndLeavesTheQueueFree) {
    // Skipped rather than failed where no Xvfb is on the PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    teste::InstalacaoDesktop d([](IniArquivo& ini) {
        ini.definir(QStringLiteral("Servico"), QStringLiteral("IntervaloFilaMs"), QStringLiteral("200"));
    });
    teste::InstalacaoTemporaria& inst = d.inst;
    d.gateway.responder([](const auto&) { return teste::RespostaFalsa{201, R"({"key":{"id":"3EB0TELA"}})"}; });
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, "
                                         "Fone_Contato, Mensagem, Rotina_Origem, Prioridade) Values ('1', :d, "
                                         "'5582999990001', 'antes da tela cair', 'Msg1', 1)"),
                          {{QStringLiteral("d"), QDateTime::currentDateTime().addSecs(-60)}});

    teste::ServidorX x;
    QString falha;
    ASSERT_TRUE(x.iniciar(falha)) << falha.toStdString();

    QProcess programa;
    QProcessEnvironment ambiente = x.ambiente();
    ambiente.insert(QStringLiteral("VODUDA_TALVORA_SETTINGS"), d.arquivo);
    programa.setProcessEnvironment(ambiente);
    programa.start(QStringLiteral(TALVORA_DESKTOP), {});
    // Every reply is 201, so the first request means the program is running and sending.
    if (!d.gateway.aguardar(1, 20000)) {
        // What the program said is read only once it has ended.
        programa.kill();
        programa.waitForFinished(10000);
        FAIL() << "nothing was sent within 20 s; the program wrote: " << programa.readAllStandardError().toStdString();
    }

    // Stopping the display server is the event the program must end on.
    ASSERT_TRUE(x.parar());
    ASSERT_TRUE(programa.waitForFinished(15000));
    const QString saida = QString::fromLocal8Bit(programa.readAllStandardError());
    EXPECT_NE(programa.exitCode(), 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("a conexão com a tela foi perdida e o programa terminou")))
        << saida.toStdString();
    EXPECT_FALSE(TravaServico::emUso(inst.conexao));
    EXPECT_FALSE(inst.valor(QStringLiteral("Select Data_Enviado From QN_Principal.QN_Whatsapp_Fila")).isNull());
}

} // namespace
