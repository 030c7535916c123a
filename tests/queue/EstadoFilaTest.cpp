#include "queue/EstadoFila.h"
#include "support/InstalacaoTemporaria.h"
#include "support/RastreioSql.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The summary must answer at once on a queue of millions of rows: each of its statements on the queue and the
// log reads through one of the upkeep's indexes. A condition written apart from its index's text, or an index
// gone missing, shows here as a plan that reads the whole table.
TEST(EstadoFila, EveryStatementOnTheQueueAndTheLogReadsThroughAnIndex) {
    teste::InstalacaoTemporaria inst;
    QStringList consultas;
    {
        teste::RastreioSql rastreio(inst.conexao);
        EstadoFila(inst.conexao).ler();
        consultas = rastreio.comandos.filter(QRegularExpression(QStringLiteral("QN_Whatsapp_(Fila|Log)\\b")));
    }
    // By state, failed, all rows, the last sent row, the log's last hour; sent, delivered and read today.
    ASSERT_EQ(consultas.size(), 8) << consultas.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression tabelaInteira(QStringLiteral("^SCAN (TABLE )?(QN_Principal\\.)?QN_Whatsapp_(Fila|Log)$"));
    for (const QString& sql : consultas) {
        const QStringList passos = teste::planoConsulta(inst.conexao, sql);
        EXPECT_TRUE(passos.filter(tabelaInteira).isEmpty()) << sql.toStdString() << "\n"
                                                            << passos.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(passos.isEmpty()) << sql.toStdString();
    }
}

// The day's figures count what happened since midnight by the database's clock, and the instances' states
// as the listener recorded them.
TEST(EstadoFila, DayFiguresAndInstanceStates) {
    teste::InstalacaoTemporaria inst; // its clock: 14/12/2026 12:00
    EXPECT_EQ(EstadoFila(inst.conexao).ler().webhook->enviadas, 0);
    const auto linha = [&](const char* enviado, const char* entregue, const char* lida) {
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Enviado, "
                                             "Data_Entregue, Data_Lida) Values ('1', :a, :b, :c)"),
                              {{QStringLiteral("a"), enviado ? QVariant(QLatin1String(enviado)) : QVariant()},
                               {QStringLiteral("b"), entregue ? QVariant(QLatin1String(entregue)) : QVariant()},
                               {QStringLiteral("c"), lida ? QVariant(QLatin1String(lida)) : QVariant()}});
    };
    linha("2026-12-13 23:59:59.000", "2026-12-14 00:00:01.000", "2026-12-14 08:00:00.000");
    linha("2026-12-14 09:00:00.000", "2026-12-14 09:00:05.000", nullptr);
    linha("2026-12-14 10:00:00.000", nullptr, nullptr);
    linha("2026-12-13 10:00:00.000", "2026-12-13 10:00:01.000", "2026-12-13 11:00:00.000");
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Webhook_Dia (Dia, Recebidas, "
                                         "Recusadas, Ids_Desconhecidos) Values ('2026-12-14', 5, 2, 1), "
                                         "('2026-12-13', 50, 20, 10)"));
    inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Webhook_Instancia (Instancia, "
                                         "ID_Sessao, Estado, Data_Hora) Values ('loja', '1', 'open', "
                                         "'2026-12-14 07:00:00.000')"));
    const std::optional<ResumoWebhook> w = EstadoFila(inst.conexao).ler().webhook;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->enviadas, 2);
    EXPECT_EQ(w->entregues, 2);
    EXPECT_EQ(w->lidas, 1);
    EXPECT_EQ(w->recebidas, 5);
    EXPECT_EQ(w->recusadas, 2);
    EXPECT_EQ(w->idsDesconhecidos, 1);
    ASSERT_EQ(w->instancias.size(), 1);
    EXPECT_EQ(w->instancias[0].nome, QStringLiteral("loja"));
    EXPECT_EQ(w->instancias[0].estado, QStringLiteral("open"));
    EXPECT_EQ(w->instancias[0].desde, QDateTime(QDate(2026, 12, 14), QTime(7, 0)));

    // An installation whose upkeep has not yet made the listener's tables reads without them.
    inst.conexao.executar(QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_Webhook_Dia"));
    EXPECT_FALSE(EstadoFila(inst.conexao).ler().webhook);
}

} // namespace
