/*
 * Drives the real daemon executable against a throwaway embedded installation to check its report
 * commands end to end. Instalacao writes a settings file into a temporary folder and runs the
 * daemon with --settings pointing at it. It also reaches the same data directly, through Conexao
 * or the sqlite3 shell, to seed a sale and the example ERP tables. Each test calls install first,
 * because sql and exemploErp need the data folder it creates; it then imports templates and
 * renders them to PDF, whose text pdftotext extracts for matching. The last test also starts the
 * sandbox gateway and the service itself, and waits for a delivery line in the gateway's output.
 */
#include "db/Conexao.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An embedded installation made by the real program, and its command line.
struct Instalacao {
    // Removed with its contents when the Instalacao goes out of scope, so each test starts from an
    // empty installation.
    QTemporaryDir pasta;
    // Declared after pasta so this initialiser can use it, since members are initialised in
    // declaration order.
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));

    // extra is spliced into the [Servico] section, before [Banco], so callers pass whole key=value
    // lines, each ending in a newline; PastaDados and ArquivoChave point into the temporary
    // folder.
    explicit Instalacao(const QByteArray& extra = {}) {
        QFile f(settings);
        // Reported as a non-fatal failure, so the test goes on and the commands that follow fail
        // on their own.
        if (!f.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write the settings";
        // A ChaveCrypt is present because commands such as parameters store ciphered values and
        // fail without a key.
        f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\nVerificarInternet=0\n" +
                extra + "[Banco]\nPastaDados=" + pasta.filePath("dados").toUtf8() +
                "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
    }
    // Exit code plus standard output and error of one command, decoded as UTF-8 with CR LF already
    // turned into LF.
    struct Saida {
        int codigo;
        QString saida, erro;
    };
    // Every call puts --settings and this installation's file first, then the given arguments, and
    // blocks up to 60 s for the process to end.
    Saida comando(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + args);
        p.waitForFinished(60000);
        // Lines end in LF (Windows writes CR LF).
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput().replace("\r\n", "\n")),
                QString::fromUtf8(p.readAllStandardError().replace("\r\n", "\n"))};
    }
    // Runs the statements in order on a new connection to the embedded data, outside the daemon;
    // install must have run first, so that the data folder exists.
    void sql(const QStringList& comandos) {
        talvora::Conexao c(talvora::ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
        c.abrir();
        for (const QString& s : comandos)
            c.executar(s);
    }
    // The example ERP tables the demonstration's reports read (items, payment, groups, service order 77), as the
    // demonstration loads them: with the sqlite3 shell, after the sale.
    void exemploErp() {
        QProcess p;
        // -bail makes the shell stop at the first failing statement, so a script that breaks part
        // way leaves a non-zero exit code.
        p.setStandardInputFile(QStringLiteral(RELATORIOS_DEMO "/exemplo-erp.sql"));
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-bail"), pasta.filePath(QStringLiteral("dados/M7_Real.db"))});
        // A shell that never started or did not end has no exit code: QProcess would read 0 there.
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
            << "sqlite3: " << p.errorString().toStdString();
        // Read only after the normal-exit assertion above, which is when the code means something;
        // the shell's standard error explains a failure.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // The demonstration's sale 501 of customer 7 (Carla Souza) at branch 1, posted `minutos` ago.
    void venda(int minutos) {
        // Formatted like the other timestamps, with milliseconds; for minutes = 5 the sale is
        // dated five minutes before now by the local clock.
        const QString quando =
            QDateTime::currentDateTime().addSecs(-60 * minutos).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // The rows hang together by key: customer 7 owns both the contact and the sale, branch 1
        // is the sale's branch, and operation 10 is the one the scheduler rule in the last test
        // matches.
        sql({QStringLiteral("Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro')"),
             QStringLiteral("Insert Into M7_Real.Cli_For (Ordem, Nome) Values (7, 'Carla Souza')"),
             QStringLiteral("Insert Into M7_Real.Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values (7, "
                            "'WhatsApp', '82999990003')"),
             QStringLiteral("Insert Into M7_Real.Movimento (Ordem, Ordem_Filial, Sequencia, Ordem_Cli_For, "
                            "Ordem_Operacao, Data_Efetivado_Financeiro, Data_Efetivado_Estoque, Preco_Final_Somado) "
                            "Values (501, 1, 1042, 7, 10, '%1', '%1', 1234.5)")
                 .arg(quando)});
    }
};

// With - as the output file, pdftotext writes the text to standard output, and -layout keeps the
// columns roughly in place; if the tool cannot run, the result is empty and the callers' checks
// fail with the text printed.
QString textoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One installation goes through import, list, export and render, then runs failing commands
// against the same state and checks that they changed nothing.
TEST(DaemonRelatorio, ReportCommandsImportListExportAndRender) {
    Instalacao i;
    ASSERT_EQ(i.comando({QStringLiteral("install")}).codigo, 0);
    i.venda(5);
    i.exemploErp();
    const auto importado = i.comando({QStringLiteral("report"), QStringLiteral("import"), QStringLiteral(RECIBO_DEMO),
                                      QStringLiteral("--folder"), QStringLiteral("Vendas")});
    ASSERT_EQ(importado.codigo, 0) << importado.erro.toStdString();
    // A fresh installation numbers its first report 1, and the later list, export and render calls
    // rely on that.
    EXPECT_EQ(importado.saida, QStringLiteral("Relatório 1 importado\n"));

    const auto lista = i.comando({QStringLiteral("report"), QStringLiteral("list")});
    EXPECT_EQ(lista.codigo, 0);
    // The id is right-aligned in six columns; nothing after "modelo, " is checked.
    EXPECT_TRUE(lista.saida.contains(QStringLiteral("     1  Vendas/recibo-venda  (modelo, ")))
        << lista.saida.toStdString();

    const QString exportado = i.pasta.filePath(QStringLiteral("exportado.json"));
    ASSERT_EQ(i.comando({QStringLiteral("report"), QStringLiteral("export"), QStringLiteral("1"), exportado}).codigo,
              0);
    QFile original(QStringLiteral(RECIBO_DEMO)), copia(exportado);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copia.open(QIODevice::ReadOnly));
    // Only the opening of the query is matched, so the rest of the export's formatting is free to
    // change.
    EXPECT_TRUE(copia.readAll().contains("\"consulta\": \"Select f.Nome As Loja"));

    const QString pdf = i.pasta.filePath(QStringLiteral("recibo.pdf"));
    // --param1 501 selects the sale inserted by venda, so the page must show its number 1042 and
    // its total of 1234.5, written as R$ 1.234,50.
    const auto render = i.comando({QStringLiteral("report"), QStringLiteral("render"), QStringLiteral("1"),
                                   QStringLiteral("--param1"), QStringLiteral("501"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(render.codigo, 0) << render.erro.toStdString();
    EXPECT_EQ(render.saida, QStringLiteral("1 página(s) em %1\n").arg(pdf));
    const QString texto = textoPdf(pdf);
    for (const char* esperado :
         {"Loja Centro", "Recibo de venda", "1042", "Carla Souza", "Cafeteira elétrica 30 xícaras", "R$ 485,60",
          "R$ 1.234,50", "PIX", "Obrigado pela preferência!"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // Each failure with its exit code: 1 where the command was understood but could not be carried
    // out, 2 where arguments are missing and the usage text is printed.
    const struct {
        QStringList args;
        int codigo;
        const char* erro;
    } falhas[] = {
        {{"render", "9", "--out", pdf + ".2"}, 1, "Erro: o relatório 9 não existe no repositório"},
        {{"import", i.settings, "--folder", "Vendas"}, 1, "Erro: formato não suportado: "},
        {{"import", RECIBO_DEMO, "--folder", "Vendas"}, 1, "Erro: Já existe um relatório \"recibo-venda\" nesta pasta"},
        {{"render", "1"}, 2, "Uso: report list"},
        {{"export"}, 2, "Uso: report list"},
    };
    for (const auto& f : falhas) {
        const auto r = i.comando(QStringList{QStringLiteral("report")} + f.args);
        EXPECT_EQ(r.codigo, f.codigo) << f.args.join(' ').toStdString();
        // Contains: a platform warning of Qt may come first.
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(f.erro))) << r.erro.toStdString();
    }
    // The render of report 9 failed before writing, so its output file must not exist.
    EXPECT_FALSE(QFile::exists(pdf + ".2"));
    // The list still has one line, so neither the unsupported file nor the second copy of the
    // template in the same folder added a report.
    EXPECT_TRUE(i.comando({QStringLiteral("report"), QStringLiteral("list")}).saida.count(QLatin1Char('\n')) == 1);
}

// A template travels between installations: one whose query would empty the queue renders nothing and says why.
TEST(DaemonRelatorio, TheDemonstrationsServiceOrderSheetAndGroupedPriceListRender) {
    Instalacao i;
    ASSERT_EQ(i.comando({QStringLiteral("install")}).codigo, 0);
    i.venda(5);
    i.exemploErp();
    // Each case gives a template file from the demonstration folder, the --param1 value, the page
    // count the daemon must print and the texts expected on the pages; an empty parameter is
    // passed as an empty argument.
    const struct {
        const char* modelo;
        const char* parametro;
        int paginas;
        std::vector<const char*> textos;
    } casos[] = {
        {"ordem-servico",
         "77",
         1,
         {"Ordem de serviço", "77", "Carla Souza", "02/03/2026 09:40", "Não liga; cheiro de queimado", "Troca do motor",
          "R$ 180,00", "R$ 275,00", "testado por 20 minutos", "Assinatura do cliente", "Página 1 de 1"}},
        {"lista-precos",
         "",
         2,
         {"Lista de preços", "Eletroportáteis", "Papelaria", "Serviços", "Utilidades domésticas", "R$ 289,90",
          "Itens no grupo", "Produtos na lista: 53", "Página 1 de 2", "Página 2 de 2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        const auto importado = i.comando({QStringLiteral("report"), QStringLiteral("import"),
                                          QStringLiteral(RELATORIOS_DEMO "/%1.json").arg(QLatin1String(c.modelo)),
                                          QStringLiteral("--folder"), QStringLiteral("Exemplos")});
        ASSERT_EQ(importado.codigo, 0) << importado.erro.toStdString();
        // The id is the second space-separated word of the import line, so "Relatório 2 importado"
        // gives "2"; in this shared installation the first case gets 1 and the second gets 2.
        const QString id = importado.saida.section(QLatin1Char(' '), 1, 1);
        const QString pdf = i.pasta.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.modelo)));
        const auto render =
            i.comando({QStringLiteral("report"), QStringLiteral("render"), id, QStringLiteral("--param1"),
                       QLatin1String(c.parametro), QStringLiteral("--out"), pdf});
        ASSERT_EQ(render.codigo, 0) << render.erro.toStdString();
        EXPECT_EQ(render.saida, QStringLiteral("%1 página(s) em %2\n").arg(c.paginas).arg(pdf));
        // simplified() turns the layout's runs of spaces and newlines into single spaces, so
        // expected texts still match when they span columns or lines.
        const QString texto = textoPdf(pdf).simplified();
        for (const char* esperado : c.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
}

TEST(DaemonRelatorio, RenderRefusesATemplateWhoseQueryWouldChangeTheQueue) {
    Instalacao i;
    ASSERT_EQ(i.comando({QStringLiteral("install")}).codigo, 0);
    // The queue row is added before the import so that the check at the end can see whether
    // rendering removed it.
    i.sql({QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                          "Rotina_Origem) Values ('1', '5582999990001@c.us', 'Ainda não enviada', 'Msg1')")});
    QFile original(QStringLiteral(RECIBO_DEMO));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QJsonObject modelo = QJsonDocument::fromJson(original.readAll()).object();
    // Only the query is replaced; the rest of the receipt template stays valid.
    modelo[QStringLiteral("consulta")] = QStringLiteral("Delete From QN_Principal.QN_Whatsapp_Fila");
    const QString hostil = i.pasta.filePath(QStringLiteral("hostil.json"));
    QFile f(hostil);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(modelo).toJson());
    f.close();
    // Import accepts the template; the refusal comes at render time.
    ASSERT_EQ(i.comando({QStringLiteral("report"), QStringLiteral("import"), hostil, QStringLiteral("--folder"),
                         QStringLiteral("Recebidos")})
                  .codigo,
              0);

    const QString pdf = i.pasta.filePath(QStringLiteral("hostil.pdf"));
    const auto render = i.comando(
        {QStringLiteral("report"), QStringLiteral("render"), QStringLiteral("1"), QStringLiteral("--out"), pdf});
    // Exit 1, with the statement kind and the table named, and no PDF written.
    EXPECT_EQ(render.codigo, 1);
    EXPECT_TRUE(render.erro.contains(
        QStringLiteral("Erro: a consulta só pode ler dados: DELETE em QN_Principal.QN_Whatsapp_Fila não é permitido")))
        << render.erro.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    talvora::Conexao c(talvora::ConfigConexao::embutida(i.pasta.filePath(QStringLiteral("dados"))));
    c.abrir();
    // The row is still there with its text, so the delete never ran.
    QSqlQuery q = c.executar(QStringLiteral("Select Mensagem From QN_Principal.QN_Whatsapp_Fila"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ainda não enviada"));
}

// The real service process: scheduler 1 queues the sale with its report, and the dispatcher delivers the
// rendered PDF to the real sandbox gateway process.
TEST(DaemonRelatorio, SchedulerOneDeliversTheRenderedReceiptToTheSandbox) {
    // --port 0 leaves the choice of port to the system; the gateway prints its address, which the
    // loop below reads.
    QProcess sandbox;
    sandbox.start(QStringLiteral(SANDBOX_GATEWAY_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--apikey"), QStringLiteral("k-123"),
                   QStringLiteral("--ticket-token"), QStringLiteral("t")});
    QByteArray saidaSandbox;
    QRegularExpressionMatch porta;
    // Polls up to 50 times at 100 ms each, about 5 s, adding to the output until a loopback
    // address with a port appears.
    for (int n = 0; n < 50 && !porta.hasMatch(); ++n) {
        sandbox.waitForReadyRead(100);
        saidaSandbox += sandbox.readAllStandardOutput();
        porta = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(QString::fromUtf8(saidaSandbox));
    }
    ASSERT_TRUE(porta.hasMatch()) << saidaSandbox.toStdString();

    // Short scheduler and queue intervals: the test waits for one pass of each, not for the defaults.
    Instalacao i("IntervaloFilaMs=1000\nIntervaloAgendadoresMs=500\nIntervaloInternetMs=500\n");
    ASSERT_EQ(i.comando({QStringLiteral("install")}).codigo, 0);
    // The token matches the --apikey the sandbox was started with, and the endpoint uses the port
    // read above.
    ASSERT_EQ(i.comando({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                         QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:") + porta.captured(1),
                         QStringLiteral("--token"), QStringLiteral("k-123"), QStringLiteral("--instance"),
                         QStringLiteral("loja"), QStringLiteral("--area-code"), QStringLiteral("82")})
                  .codigo,
              0);
    // --name sets the name that the attachment takes in the expected line, followed by the sale
    // number.
    ASSERT_EQ(i.comando({QStringLiteral("report"), QStringLiteral("import"), QStringLiteral(RECIBO_DEMO),
                         QStringLiteral("--folder"), QStringLiteral("Vendas"), QStringLiteral("--name"),
                         QStringLiteral("Recibo de venda")})
                  .codigo,
              0);
    i.venda(5);
    i.exemploErp();
    // An active rule dated an hour ago, so it is already due, with a detail row for branch 1 and
    // operation 10 that match the sale; ID_Relatorio 1 is the receipt imported above, and the
    // message placeholders are expected to become 1042 and the customer's name.
    i.sql({QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Auto_Agendar (Rotina_Origem, Data_Hora, Prioridade, "
                          "Inativo) Values ('M7Mov1', '%1', 1, 0)")
               .arg(QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))),
           QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov (Modo, Ordem_Filial, "
                          "Ordem_Operacao, ID, Mensagem, ID_Relatorio) Values (1, 1, 10, 4, 'Recibo da compra "
                          "<SEQUENCIA>, <NOME_CLIENTE>', 1)")});

    QProcess servico;
    // Started with no command, so it runs as the service until it is terminated.
    servico.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("--settings"), i.settings});
    const QByteArray esperado =
        "evolution 5582999990003 \"Recibo da compra 1042, Carla Souza\" Recibo de venda 501.pdf (";
    // Up to 300 waits of 100 ms, about 30 s, for the gateway to log the delivery.
    for (int n = 0; n < 300 && !saidaSandbox.contains(esperado); ++n) {
        sandbox.waitForReadyRead(100);
        saidaSandbox += sandbox.readAllStandardOutput();
    }
    // Both processes are stopped before the output and the database are checked.
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(10000));
    sandbox.terminate();
    sandbox.waitForFinished(5000);
    EXPECT_TRUE(saidaSandbox.contains(esperado))
        << saidaSandbox.toStdString() << servico.readAllStandardError().toStdString();
    // The gateway reports the attachment's size; more than 1000 bytes shows that a rendered PDF
    // arrived rather than an empty file.
    const QRegularExpressionMatch bytes =
        QRegularExpression(QStringLiteral("Recibo de venda 501\\.pdf \\((\\d+) bytes\\)"))
            .match(QString::fromUtf8(saidaSandbox));
    ASSERT_TRUE(bytes.hasMatch());
    EXPECT_GT(bytes.captured(1).toInt(), 1000);

    talvora::Conexao c(talvora::ConfigConexao::embutida(i.pasta.filePath(QStringLiteral("dados"))));
    c.abrir();
    // The queued row must carry its rule and its report, a send time and no error.
    QSqlQuery q = c.executar(QStringLiteral("Select Rotina_Origem, ID_Relatorio, Data_Enviado, Erro From "
                                            "QN_Principal.QN_Whatsapp_Fila"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("M7Mov1"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_FALSE(q.value(2).isNull());
    EXPECT_TRUE(q.value(3).isNull()) << q.value(3).toString().toStdString();
}

} // namespace
