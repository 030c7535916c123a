/*
 * Tests that a queue row carrying a report id is delivered as a PDF. The PDF is rendered from the
 * report repository and posted to the gateway's sendMedia endpoint, with the row's message as the
 * caption. The tests also check that a missing report, a failing or writing query, or an empty
 * result each fail the row with a recorded reason and a log entry, and send nothing.
 * ServicoComRelatorio builds on the shared service fixture: it stores one template in the
 * repository and wraps the service's renderer to record each PDF path. Its enfileirarRelatorio
 * turns an ordinary queued message into a report row. textoPdf reads a delivered PDF back as text.
 */
#include "app/ServicoTeste.h"

#include "reports/PreparacaoRepositorio.h"
#include "reports/RelatorioPdf.h"
#include "reports/RepositorioRelatorios.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::ServicoTeste;

namespace {

// A report whose only line shows the two parameters the row gives it.
ModeloRelatorio modeloVenda(const QString& consulta) {
    // The single detail band holds one item bound to the field "Linha", so every query given to
    // this template must name its output column Linha.
    ModeloRelatorio m;
    m.consulta = consulta;
    m.detalhe.altura = 8;
    ItemRelatorio texto;
    texto.campo = QStringLiteral("Linha");
    texto.largura = 150;
    m.detalhe.itens << texto;
    return m;
}

// Registers a "Recibo de venda" template whose query joins both parameters, and keeps its id in
// relatorio. Coalesce makes a missing second parameter an empty string rather than a NULL line.
struct ServicoComRelatorio : ServicoTeste {
    int relatorio = 0;
    QStringList pdfsGerados;

    ServicoComRelatorio() {
        // The repository tables must exist before gravarNovo can store the template.
        prepararRepositorioRelatorios(inst.conexao);
        relatorio = RepositorioRelatorios(inst.conexao)
                        .gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo de venda"),
                                    modeloVenda(QStringLiteral("Select 'Venda ' || :Parameter1 || ' parte ' || "
                                                               "Coalesce(:Parameter2, '') As Linha")));
        // The service's own renderer, watched for the file it leaves behind.
        servico->despachante().definirGeradorRelatorio(
            [this](const QString& id, const QStringList& parametros, const QString& pasta) {
                // Each path is recorded before it is returned. Tests can then check that the file
                // is gone after delivery, or that no render ever returned a path.
                pdfsGerados << gerarPdfDoRepositorio(inst.conexao, id, parametros, pasta);
                return pdfsGerados.last();
            });
    }
    // The row is queued as a plain message, then rewritten with the report id, record 501 and the
    // filter. The tests expect 501 to arrive as Parameter1 and Filtro as Parameter2.
    QString enfileirarRelatorio(const QString& rotina, const QString& idRelatorio, const QString& filtro) {
        const QString ordem = enfileirar(rotina, QStringLiteral("5582999990000@c.us"), QStringLiteral("Seu recibo"));
        // A null filtro is bound as an empty QVariant, so Filtro stays NULL rather than becoming
        // an empty string. That gives the one-parameter case.
        inst.conexao.executar(
            QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set ID_Relatorio = :r, "
                           "Ordem_Registro = 501, Filtro = :f Where Ordem = :o"),
            {{"r", idRelatorio}, {"f", filtro.isNull() ? QVariant() : QVariant(filtro)}, {"o", ordem}});
        return ordem;
    }
};

// Writes the bytes into a temporary folder and runs pdftotext with "-" so the text comes out on
// stdout, waiting up to 30 s. Returns an empty string if the file cannot be opened.
QString textoPdf(const QByteArray& pdf) {
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("r.pdf")));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each case gets a fresh fixture and a queued 201 reply. With no filter the line is "Venda 501
// parte " with a trailing space, which trimmed() removes. With Filtro "2" the line is "Venda 501
// parte 2".
TEST(EntregaRelatorio, SchedulerAndQn1RowsGoOutAsTheRenderedPdfWithTheMessageAsCaption) {
    const struct {
        const char* rotina;
        QString filtro;
        const char* linha;
    } casos[] = {{"M7Mov1", QString(), "Venda 501 parte"}, {"QN_1", QStringLiteral("2"), "Venda 501 parte 2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotina);
        ServicoComRelatorio t;
        t.gateway.enfileirar({201, R"({"key":{"id":"3EB0R1"},"status":"PENDING"})"});
        const QString ordem = t.enfileirarRelatorio(QLatin1String(c.rotina), QString::number(t.relatorio), c.filtro);
        t.tick();
        ASSERT_EQ(t.gateway.recebidas().size(), 1);
        const auto req = t.gateway.ultima();
        EXPECT_EQ(req.alvo, "/message/sendMedia/loja");
        const auto j = nlohmann::json::parse(req.corpo.toStdString());
        EXPECT_EQ(j["caption"], "Seu recibo");
        // The file name is the template's name, then the record number, then ".pdf".
        EXPECT_EQ(j["fileName"], "Recibo de venda 501.pdf");
        EXPECT_EQ(j["mediatype"], "document");
        const QByteArray pdf = QByteArray::fromBase64(QByteArray::fromStdString(j["media"]));
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(textoPdf(pdf).trimmed(), QLatin1String(c.linha));
        // ID_Msg is taken from key.id in the gateway's reply.
        EXPECT_EQ(t.coluna(ordem, QStringLiteral("ID_Msg")).toString(), QStringLiteral("3EB0R1"));
        ASSERT_EQ(t.pdfsGerados.size(), 1);
        EXPECT_FALSE(QFile::exists(t.pdfsGerados[0])) << "the PDF outlived its delivery";
    }
}

// Three rows fail in turn: an id absent from the repository, a query on a table that does not
// exist, and a Delete query that is refused because it does not only read. The last case uses the
// routine QN_1; the others keep the default M7Mov1.
TEST(EntregaRelatorio, AReportThatCannotBeRenderedFailsTheRowWithItsReasonAndSendsNothing) {
    ServicoComRelatorio t;
    const int quebrado = RepositorioRelatorios(t.inst.conexao)
                             .gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Quebrado"),
                                         modeloVenda(QStringLiteral("Select Linha From M7_Real.Nao_Existe")));
    // A template imported from elsewhere whose query would empty the unsent part of the queue.
    const int hostil = RepositorioRelatorios(t.inst.conexao)
                           .gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Hostil"),
                                       modeloVenda(QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila Where "
                                                                  "Data_Enviado Is Null Returning 'x' As Linha")));
    const struct {
        QString id;
        QString erro;
        QString rotina = QStringLiteral("M7Mov1");
    } casos[] = {
        {QStringLiteral("77"), QStringLiteral("Erro relatório 77: o relatório 77 não existe no repositório")},
        {QString::number(quebrado),
         QStringLiteral("Erro relatório %1: a consulta falhou: no such table: M7_Real.Nao_Existe").arg(quebrado)},
        {QString::number(hostil),
         QStringLiteral("Erro relatório %1: a consulta só pode ler dados: DELETE em "
                        "QN_Principal.QN_Whatsapp_Fila não é permitido")
             .arg(hostil),
         QStringLiteral("QN_1")},
    };
    for (const auto& c : casos) {
        const QString ordem = t.enfileirarRelatorio(c.rotina, c.id, QString());
        const QString linhas = QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila");
        // Counting queue rows before and after the tick shows the Delete query never ran, since it
        // would have removed unsent rows.
        const int antes = t.inst.valor(linhas).toInt();
        t.tick();
        EXPECT_EQ(t.inst.valor(linhas).toInt(), antes);
        // Only the prefix is compared, leaving room for anything appended after the reason.
        EXPECT_TRUE(t.coluna(ordem, QStringLiteral("Erro")).toString().startsWith(c.erro))
            << t.coluna(ordem, QStringLiteral("Erro")).toString().toStdString();
        EXPECT_TRUE(t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull());
        // mid(5, 20) drops "Erro " and keeps 20 characters. For "Erro relatório 77: o…" that gives
        // "relatório 77: o rela", which the log's "Falha no envio: " entry must start with.
        EXPECT_TRUE(t.inst
                        .valor(QStringLiteral("Select 1 From QN_Principal.QN_Whatsapp_Log Where Erro Like :e || '%'"),
                               {{"e", QStringLiteral("Falha no envio: ") + c.erro.mid(5, 20)}})
                        .isValid());
    }
    // None of the three failures may reach the gateway.
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
}

// The query yields a row only when Parameter1 is '1043'. Every row here carries 501, so the result
// is always empty. The reason lists the parameters joined by ", ": "501" when Filtro is null, and
// "501, 3" when it is "3".
TEST(EntregaRelatorio, ARowWhoseQueryFindsNothingFailsWithItsParametersAndSendsNothing) {
    ServicoComRelatorio t;
    const int vazio = RepositorioRelatorios(t.inst.conexao)
                          .gravarNovo(RepositorioRelatorios::kRaiz, QStringLiteral("Recibo vazio"),
                                      modeloVenda(QStringLiteral("Select 'x' As Linha Where :Parameter1 = '1043'")));
    const struct {
        QString filtro;
        QString erro;
    } casos[] = {
        {QString(), QStringLiteral("Erro relatório %1: nenhum registro para os parâmetros 501").arg(vazio)},
        {QStringLiteral("3"),
         QStringLiteral("Erro relatório %1: nenhum registro para os parâmetros 501, 3").arg(vazio)},
    };
    for (const auto& c : casos) {
        // Clearing the activity lines per case means exactly one "Falha no envio" line is expected
        // from this tick alone.
        t.atividade.linhas.clear();
        const QString ordem = t.enfileirarRelatorio(QStringLiteral("QN_1"), QString::number(vazio), c.filtro);
        t.tick();
        EXPECT_EQ(t.coluna(ordem, QStringLiteral("Erro")).toString(), c.erro);
        EXPECT_TRUE(t.coluna(ordem, QStringLiteral("Data_Enviado")).isNull());
        const QStringList falhas = t.atividade.linhas.filter(QStringLiteral("Falha no envio"));
        ASSERT_EQ(falhas.size(), 1) << t.atividade.linhas.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(falhas[0].endsWith(c.erro)) << falhas[0].toStdString();
        // Unlike the prefix match above, the log entry must equal the whole reason minus "Erro ".
        EXPECT_TRUE(t.inst
                        .valor(QStringLiteral("Select 1 From QN_Principal.QN_Whatsapp_Log Where Erro = :e"),
                               {{"e", QStringLiteral("Falha no envio: ") + c.erro.mid(5)}})
                        .isValid());
    }
    EXPECT_TRUE(t.gateway.recebidas().isEmpty());
    EXPECT_TRUE(t.pdfsGerados.isEmpty());
}

} // namespace
