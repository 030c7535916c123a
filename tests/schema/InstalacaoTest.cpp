/*
 * Tests instalarEmbutido, which creates the embedded installation's three database files and their
 * tables. esquema lists every object in the three databases with its stored SQL, so two listings
 * can be compared for any change. colunaExiste asks SQLite's table info whether a column exists.
 * The tests cover a fresh folder, a second run over stored rows and a failure partway through.
 * They also cover refusal for the SQL Server backend and inserts made by the sqlite3 shell using
 * only the stored defaults.
 */
#include "support/RastreioSql.h"

#include "comum/Erro.h"
#include "schema/Instalacao.h"
#include "schema/TabelasEsperadas.h"
#include "support/InstalacaoTemporaria.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The shell test also uses each name plus .db as a file name, and relies on this order to group
// tables by database.
const char* const kBancos[] = {"QN_Principal", "M7_Real", "M7_Docs"};

// Sorted by name within each database, so a listing depends on the schema and not on the order
// objects were created in.
QStringList esquema(Conexao& conexao) {
    QStringList linhas;
    for (const auto banco : kBancos) {
        QSqlQuery q = conexao.executar(
            QStringLiteral(
                "Select type || ' ' || name || ': ' || Coalesce(sql, '') From %1.sqlite_master Order By name")
                .arg(QLatin1String(banco)));
        while (q.next())
            linhas << QLatin1String(banco) + QLatin1Char(' ') + q.value(0).toString();
    }
    return linhas;
}

// The names are bound as parameters, and any returned row means the column exists.
bool colunaExiste(Conexao& conexao, const char* banco, const char* tabela, const char* coluna) {
    return conexao
        .executar(QStringLiteral("Select 1 From pragma_table_info(:t, :b) Where name = :c"),
                  {{"t", QLatin1String(tabela)}, {"b", QLatin1String(banco)}, {"c", QLatin1String(coluna)}})
        .next();
}

TEST(Instalacao, ANewFolderGetsEveryExpectedTable) {
    QTemporaryDir raiz;
    // A nested folder that does not exist yet is given to the connection.
    const QString pasta = raiz.filePath(QStringLiteral("dados/talvora"));
    teste::RelogioFixo relogio;
    Conexao conexao(ConfigConexao::embutida(pasta), &relogio);
    instalarEmbutido(conexao);

    for (const char* tabela : {"QN_Whatsapp_Fila", "QN_Whatsapp_Log", "QN_Atualizacoes_Tabelas"})
        EXPECT_TRUE(colunaExiste(conexao, "QN_Principal", tabela, "Ordem")) << tabela;
    for (const TabelaEsperada& t : tabelasEsperadas())
        for (const auto& [coluna, tipo] : t.colunas)
            EXPECT_TRUE(colunaExiste(conexao, t.banco, t.nome, coluna)) << t.banco << "." << t.nome << "." << coluna;
    // Installation leaves M7_Real as the current database.
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("M7_Real"));
}

TEST(Instalacao, ASecondRunChangesNothingAndKeepsTheRows) {
    teste::InstalacaoTemporaria inst;
    for (const char* sql : {
             "Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Mensagem, Erro) Values ('1', 'Olá', 'Erro 0')",
             "Insert Into QN_Principal.QN_Whatsapp_Parametros_Gerais (Indice_API_Destino, NomeInstancia) Values (2, "
             "'loja')",
             "Insert Into M7_Real.Cli_For (Codigo, Nome) Values (10, 'Ana')",
             "Insert Into M7_Docs.Documentos (Titulo) Values ('boleto')",
         })
        inst.conexao.executar(QString::fromUtf8(sql));
    const QStringList antes = esquema(inst.conexao);
    // Advances the fixed clock by 3600 × 1000 ms, one hour, so a second run that stamped the time
    // anywhere would differ from the first.
    inst.relogio.avancar(3600 * 1000);

    // Statements are traced from here on. The second run is expected to issue no writes at all.
    teste::RastreioSql rastreio(inst.conexao);
    instalarEmbutido(inst.conexao);

    EXPECT_EQ(rastreio.escritas(), QStringList());
    EXPECT_EQ(esquema(inst.conexao), antes);
    EXPECT_EQ(inst.valor(QStringLiteral("Select Mensagem || Erro From QN_Principal.QN_Whatsapp_Fila")).toString(),
              QStringLiteral("OláErro 0"));
    EXPECT_EQ(inst.valor(QStringLiteral("Select NomeInstancia From QN_Principal.QN_Whatsapp_Parametros_Gerais")),
              QVariant(QStringLiteral("loja")));
    EXPECT_EQ(inst.valor(QStringLiteral("Select Nome From M7_Real.Cli_For Where Codigo = 10")),
              QVariant(QStringLiteral("Ana")));
    EXPECT_EQ(inst.valor(QStringLiteral("Select Titulo From M7_Docs.Documentos")), QVariant(QStringLiteral("boleto")));
}

TEST(Instalacao, AFailureLeavesNothingHalfInstalled) {
    QTemporaryDir pasta;
    Conexao conexao(ConfigConexao::embutida(pasta.path()));
    conexao.abrir();
    // An object of another kind under an expected table's name makes its creation fail.
    conexao.executar(QStringLiteral("Create View M7_Real.Cli_For As Select 1 As Ordem"));
    EXPECT_THROW(instalarEmbutido(conexao), Erro);
    // Only the blocking view remains in any of the three databases, so nothing created before the
    // failure was kept.
    EXPECT_EQ(esquema(conexao), QStringList{"M7_Real view Cli_For: CREATE VIEW Cli_For As Select 1 As Ordem"});
    // The current database is still M7_Real after the failure.
    EXPECT_EQ(conexao.bancoAtual(), QStringLiteral("M7_Real"));
}

TEST(Instalacao, OnlyForTheEmbeddedDatabase) {
    ConfigConexao config;
    config.backend = Backend::SqlServer;
    Conexao conexao(config);
    // A SQL Server connection is refused with Erro.
    EXPECT_THROW(instalarEmbutido(conexao), Erro);
}

// Another program (the ERP, an operator's sqlite3 shell) writes into the same files: the stored schema must
// need nothing of ours, and the defaults must produce the stored date form.
TEST(Instalacao, TheStockShellInsertsIntoEveryTableWithItsDefaults) {
    teste::InstalacaoTemporaria inst;
    // One statement list per database, indexed in the order of kBancos.
    QStringList porBanco[3];
    for (const TabelaEsperada& t : tabelasEsperadas())
        for (int i = 0; i < 3; ++i)
            if (qstrcmp(t.banco, kBancos[i]) == 0)
                porBanco[i] << QStringLiteral("Insert Into %1 Default Values;").arg(QLatin1String(t.nome));
    // The log and update tables get an insert too. The reads that follow print the queue row's
    // defaults and the log row's time.
    porBanco[0] << QStringLiteral("Insert Into QN_Whatsapp_Log Default Values;")
                << QStringLiteral("Insert Into QN_Atualizacoes_Tabelas Default Values;")
                << QStringLiteral("Select Data_Solicitacao, Data_Agendado, Prioridade, Interpretar, GerarPDF, Rodape, "
                                  "Lida From QN_Whatsapp_Fila; Select Data_Hora From QN_Whatsapp_Log;");
    QString saida;
    for (int i = 0; i < 3; ++i) {
        QProcess sqlite;
        // -bail stops the shell at the first failing statement. A default that needs something
        // only the program provides therefore shows up as a non-zero exit with its message.
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-bail"),
                      QDir(inst.pasta()).filePath(QLatin1String(kBancos[i]) + QStringLiteral(".db")),
                      porBanco[i].join(QLatin1Char(' '))});
        // 20000 ms is the time allowed for each shell run to finish.
        ASSERT_TRUE(sqlite.waitForFinished(20000)) << "sqlite3 did not run: " << sqlite.errorString().toStdString();
        EXPECT_EQ(sqlite.exitCode(), 0) << kBancos[i] << ": " << sqlite.readAllStandardError().toStdString();
        saida += QString::fromUtf8(sqlite.readAllStandardOutput());
    }
    static const QRegularExpression data(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}"));
    const QString d = data.pattern();
    // The whole output must be exactly two lines. The first holds one queue row: two dates,
    // Prioridade 1 and four zeros. The second holds the log's date. Each date must be
    // year-month-day with three millisecond digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^%1\\|%1\\|1\\|0\\|0\\|0\\|0\\n%1\\n$").arg(d)).match(saida).hasMatch())
        << saida.toStdString();
}

} // namespace
