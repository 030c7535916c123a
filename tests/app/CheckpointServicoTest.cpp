#include "app/ServicoTeste.h"

#include "db/CheckpointEmbutido.h"
#include "db/Transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace talvora;
using teste::RespostaFalsa;
using teste::ServicoTeste;

namespace {

QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows marked sent as QN_Principal.db holds them without its log: what checkpoints have copied so far.
int enviadasSoNoArquivo(const QString& pasta) {
    QTemporaryDir copia;
    const QString arquivo = copia.filePath(QStringLiteral("QN_Principal.db"));
    if (!QFile::copy(QDir(pasta).filePath(QStringLiteral("QN_Principal.db")), arquivo))
        return -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    int n = -1;
    if (sqlite3_open(arquivo.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "Select Count(*) From QN_Whatsapp_Fila Where Data_Enviado Is Not Null", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return n;
}

// A service whose gateway accepts everything, with `linhas` due rows of session 1 queued in one commit.
struct ServicoComFila : ServicoTeste {
    QString banco = QDir(inst.pasta()).filePath(QStringLiteral("QN_Principal.db"));
    QString log = banco + QStringLiteral("-wal");

    explicit ServicoComFila(int linhas) {
        gateway.responder([](const auto&) { return RespostaFalsa{201, R"({"key":{"id":"3EB0"}})"}; });
        Transacao t(inst.conexao);
        for (int i = 0; i < linhas; ++i)
            enfileirar(QStringLiteral("Msg1"), QStringLiteral("5582999990000@c.us"),
                       QStringLiteral("Pedido %1 pronto").arg(i));
        t.confirmar();
    }
    // The service's own queue tick, the session's pause over.
    void tickServico() {
        inst.relogio.avancar(31000);
        servico->TimeFila1Timer();
    }
    int enviadas() {
        return inst
            .valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where Data_Enviado Is Not "
                                  "Null"))
            .toInt();
    }
};

// A queue that is never idle: no send touches the database file (its marks go to the log alone), and the checkpoint
// after the ticks keeps the log under its limit.
TEST(CheckpointServico, ABusyQueueChecksItsLogAfterTheTicksAtItsLimitAndNeverInsideASend) {
    ServicoComFila t(300);
    const int pagina = t.inst.valor(QStringLiteral("PRAGMA QN_Principal.page_size")).toInt();
    ASSERT_GT(pagina, 0);
    QByteArray antes, aoEnviar;
    QObject::connect(&t.registro, &RegistroAtividade::linhaAdicionada, [&](const QString& linha) {
        if (linha.startsWith(QLatin1String("Enviado:")))
            aoEnviar = conteudo(t.banco);
    });
    int envioMudouArquivo = 0;
    qint64 maiorLog = 0;
    for (int i = 0; i < 300; ++i) {
        antes = conteudo(t.banco);
        aoEnviar.clear();
        t.tickServico();
        ASSERT_FALSE(aoEnviar.isEmpty()) << "tick " << i << " sent nothing";
        envioMudouArquivo += aoEnviar != antes;
        maiorLog = std::max(maiorLog, QFileInfo(t.log).size());
    }
    EXPECT_EQ(t.enviadas(), 300);
    EXPECT_EQ(envioMudouArquivo, 0) << "sends that wrote into the database file (a checkpoint inside their commits)";
    // A tick adds about 8 pages past the limit at most; each page in the log has a 24-byte header.
    EXPECT_LE(maiorLog, qint64(CheckpointEmbutido::kPaginasLimite + 50) * (pagina + 24) + 32);
    EXPECT_GT(enviadasSoNoArquivo(t.inst.pasta()), 0) << "no tick checkpointed the log";
}

// Below the limit the sends leave everything in the log; the first tick that sends nothing copies it into the
// database file and starts the log over (new salts in its header), and a further idle tick changes nothing.
TEST(CheckpointServico, AnIdleTickChecksTheLogAndStartsItOverOnce) {
    constexpr int kLinhas = 80; // about 8 pages each: past the idle threshold, under the limit
    ServicoComFila t(kLinhas);
    for (int i = 0; i < kLinhas; ++i)
        t.tickServico();
    ASSERT_EQ(t.enviadas(), kLinhas);
    EXPECT_EQ(enviadasSoNoArquivo(t.inst.pasta()), 0) << "a busy tick under the limit checkpointed";
    const QByteArray saisAntes = conteudo(t.log).mid(16, 8);

    t.tickServico();
    EXPECT_EQ(enviadasSoNoArquivo(t.inst.pasta()), kLinhas);
    const QByteArray log = conteudo(t.log);
    EXPECT_NE(log.mid(16, 8), saisAntes) << "the log was not started over";

    const QByteArray banco = conteudo(t.banco);
    t.tickServico();
    EXPECT_EQ(conteudo(t.banco), banco);
    EXPECT_EQ(conteudo(t.log), log);
    EXPECT_TRUE(t.atividade.linhas.filter(QStringLiteral("Checkpoint")).isEmpty());
}

} // namespace
