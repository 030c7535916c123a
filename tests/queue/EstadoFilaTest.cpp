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
    // By state, failed, failed and discarded, all rows, the last sent row, the log's last hour.
    ASSERT_EQ(consultas.size(), 6) << consultas.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression tabelaInteira(QStringLiteral("^SCAN (TABLE )?(QN_Principal\\.)?QN_Whatsapp_(Fila|Log)$"));
    for (const QString& sql : consultas) {
        const QStringList passos = teste::planoConsulta(inst.conexao, sql);
        EXPECT_TRUE(passos.filter(tabelaInteira).isEmpty()) << sql.toStdString() << "\n"
                                                            << passos.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(passos.isEmpty()) << sql.toStdString();
    }
}

} // namespace
