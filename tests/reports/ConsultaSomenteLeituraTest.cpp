#include "comum/Erro.h"
#include "reports/BancoRelatorios.h"
#include "reports/RelatorioPdf.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// An installation with one unsent queue row, one log row and a session: what a hostile template would go for.
struct Alvo : teste::BancoRelatorios {
    // The rows give a harmful statement something to destroy: without them, a Delete or Update on
    // empty tables would leave the snapshot equal and pass unnoticed.
    Alvo() {
        // The session row shares ID_Sessao '1' with the queue and log rows, which the join in the
        // second test matches on.
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_IDS (ID_Sessao) Values ('1')"));
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                           "Rotina_Origem, Prioridade, Data_Agendado) Values ('1', '5582999990001@c.us', "
                           "'Pedido pronto', 'Msg1', 1, '2026-01-01 10:00:00.000')"));
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (ID_Sessao, Erro) Values "
                                             "('1', 'Erro anterior')"));
    }
    // The output path sits in the fixture folder, which retrato() lists, so a PDF left there also
    // changes the snapshot.
    QString pdf() const { return pasta.filePath(QStringLiteral("saida.pdf")); }

    // Every row of the queue and the log, the three schemas, their settings and the files of both folders.
    QString retrato() {
        QStringList partes;
        // Each query's rows are flattened cell by cell. Any changed value, added or removed row,
        // dropped or created object, changed journal_mode or user_version, or newly attached
        // database gives a different string.
        for (const char* consulta :
             {"Select * From QN_Principal.QN_Whatsapp_Fila", "Select * From QN_Principal.QN_Whatsapp_Log",
              "Select type, name, sql From QN_Principal.sqlite_master Order By name",
              "Select type, name From M7_Real.sqlite_master Order By name",
              "Select type, name From M7_Docs.sqlite_master Order By name", "PRAGMA QN_Principal.journal_mode",
              "PRAGMA QN_Principal.user_version", "PRAGMA database_list"}) {
            QSqlQuery q = inst.conexao.executar(QString::fromUtf8(consulta));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    partes << q.value(i).toString();
        }
        // Listing the files of both folders catches a file that a statement creates, such as an
        // attach or vacuum target.
        partes << QDir(inst.pasta()).entryList(QDir::Files) << QDir(pasta.path()).entryList(QDir::Files);
        // One '|'-joined string lets a single EXPECT_EQ compare the whole state.
        return partes.join(QLatin1Char('|'));
    }
};

TEST(ConsultaSomenteLeitura, AReportQueryThatWouldChangeAnythingIsRefusedWithWhatItTriedAndChangesNothing) {
    Alvo a;
    // This path must never come into existence: the attach, load_extension and vacuum cases all
    // point at it.
    const QString novoArquivo = a.pasta.filePath(QStringLiteral("criado.db"));
    // Each case pairs a SCOPED_TRACE label, the query put into the template, and the refusal
    // expected after the common prefix.
    const struct {
        const char* caso;
        QString consulta;
        QString erro;
    } casos[] = {
        {"delete", QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila"),
         QStringLiteral("DELETE em QN_Principal.QN_Whatsapp_Fila não é permitido")},
        {"update", QStringLiteral("Update QN_Principal.QN_Whatsapp_Fila Set Mensagem = 'x'"),
         QStringLiteral("UPDATE em QN_Principal.QN_Whatsapp_Fila não é permitido")},
        {"insert", QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (Erro) Values ('forjado')"),
         QStringLiteral("INSERT em QN_Principal.QN_Whatsapp_Log não é permitido")},
        {"drop", QStringLiteral("Drop Table QN_Principal.QN_Whatsapp_Log"),
         QStringLiteral("mudar o esquema de QN_Principal não é permitido")},
        {"create temp", QStringLiteral("Create Temp Table t As Select 1 As Descricao"),
         QStringLiteral("mudar o esquema de temp não é permitido")},
        {"attach", QStringLiteral("Attach Database '%1' As Novo").arg(novoArquivo),
         QStringLiteral("ATTACH %1 não é permitido").arg(novoArquivo)},
        {"detach", QStringLiteral("Detach Database M7_Docs"), QStringLiteral("DETACH M7_Docs não é permitido")},
        {"with delete returning",
         QStringLiteral("With Alvo As (Select Ordem From QN_Principal.QN_Whatsapp_Fila) Delete From "
                        "QN_Principal.QN_Whatsapp_Fila Where Ordem In (Select Ordem From Alvo) Returning "
                        "Mensagem As Descricao"),
         QStringLiteral("DELETE em QN_Principal.QN_Whatsapp_Fila não é permitido")},
        {"select then delete",
         QStringLiteral("Select Mensagem As Descricao From QN_Principal.QN_Whatsapp_Fila; Delete From "
                        "QN_Principal.QN_Whatsapp_Fila"),
         QStringLiteral("DELETE em QN_Principal.QN_Whatsapp_Fila não é permitido")},
        {"two selects", QStringLiteral("Select 1 As Descricao; Select 2 As Descricao"),
         QStringLiteral("um só comando Select é permitido, a consulta tem mais de um")},
        {"pragma journal", QStringLiteral("PRAGMA QN_Principal.journal_mode = DELETE"),
         QStringLiteral("PRAGMA journal_mode não é permitido")},
        {"pragma version", QStringLiteral("PRAGMA QN_Principal.user_version = 7"),
         QStringLiteral("PRAGMA user_version não é permitido")},
        {"pragma query_only off", QStringLiteral("PRAGMA query_only = 0"),
         QStringLiteral("PRAGMA query_only não é permitido")},
        {"load extension", QStringLiteral("Select load_extension('%1') As Descricao").arg(novoArquivo),
         QStringLiteral("a função load_extension não é permitido")},
        {"transaction", QStringLiteral("Begin Immediate"),
         QStringLiteral("controle de transação BEGIN não é permitido")},
        {"vacuum into", QStringLiteral("Vacuum QN_Principal Into '%1'").arg(novoArquivo),
         QStringLiteral("o comando altera o banco")},
    };
    // The snapshot is taken once, so a change left by any case also fails every later comparison.
    const QString antes = a.retrato();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            // Reaching the next line means rendering succeeded, which counts as a failure here.
            gerarPdf(a.inst.conexao, teste::modeloRecibo(c.consulta), {}, a.pdf(), QString());
            ADD_FAILURE() << "rendered";
        } catch (const Erro& e) {
            // The refusal text is compared with startsWith, so anything the message carries after
            // it is tolerated.
            const QString esperado = QStringLiteral("a consulta só pode ler dados: ") + c.erro;
            EXPECT_TRUE(e.mensagem().startsWith(esperado))
                << e.mensagem().toStdString() << "\nexpected: " << esperado.toStdString();
        }
        // These checks run after the refusal too, so the query must be refused before anything it
        // asked for takes effect.
        EXPECT_EQ(a.retrato(), antes);
        EXPECT_FALSE(QFile::exists(novoArquivo));
        EXPECT_FALSE(QFile::exists(a.pdf()));
    }
}

// What reports do: joins, parameters, the server clock, the collation and recursive expressions of the normal
// connection all work on the read-only one.
TEST(ConsultaSomenteLeitura, ALegitimateSelectReadsThroughJoinsParametersAndOurFunctions) {
    Alvo a;
    // The test clock is set so that substr(GetDate(), 1, 4) yields the year set here, which shows
    // GetDate reads the installation's clock.
    a.inst.relogio.definir(QDateTime(QDate(2031, 5, 5), QTime(9, 0)));
    const struct {
        const char* caso;
        QString consulta;
        QStringList linhas;
    } casos[] = {
        {"join, parameters, GetDate, collation, ContemTexto",
         QStringLiteral("Select f.Mensagem || ' ' || s.ID_Sessao || ' ' || substr(GetDate(), 1, 4) As Descricao "
                        "From QN_Principal.QN_Whatsapp_Fila f Join QN_Principal.QN_Whatsapp_IDS s "
                        "On s.ID_Sessao = f.ID_Sessao Where f.ID_Sessao = :Parameter1 "
                        "And f.Mensagem = :Parameter2 Collate SQLSERVER And ContemTexto(f.Fone_Contato, '9999')"),
         {QStringLiteral("Pedido pronto 1 2031")}},
        {"recursive expression",
         QStringLiteral("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 3) "
                        "Select 'Linha ' || x As Descricao From n"),
         {QStringLiteral("Linha 1"), QStringLiteral("Linha 2"), QStringLiteral("Linha 3")}},
    };
    const QString antes = a.retrato();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The parameters bind in order. '1' matches the session. 'PEDIDO PRONTO   ' differs from
        // 'Pedido pronto' in case and trailing spaces, so the row is found only if the SQLSERVER
        // collation ignores both. ContemTexto must find '9999' in the phone number.
        ASSERT_EQ(gerarPdf(a.inst.conexao, teste::modeloRecibo(c.consulta),
                           {QStringLiteral("1"), QStringLiteral("PEDIDO PRONTO   ")}, a.pdf(), QString()),
                  1);
        const QString texto = teste::textoPdf(a.pdf());
        for (const QString& linha : c.linhas)
            EXPECT_TRUE(texto.contains(linha)) << texto.toStdString();
        // The PDF has to go before the snapshot comparison, because retrato() lists the fixture
        // folder's files.
        QFile::remove(a.pdf());
        EXPECT_EQ(a.retrato(), antes);
    }
}

} // namespace
