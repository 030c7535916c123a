#include "schema/Instalacao.h"

#include "comum/Erro.h"
#include "db/FinalNumeroSql.h"
#include "schema/MelhoriasFila.h"
#include "schema/TGerenciar_Tabelas.h"
#include "schema/TSchemaBuilder.h"
#include "schema/TabelasEsperadas.h"
#include "schema/TabelasWebhook.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace talvora {
namespace {

void criarTabelasEsperadas(Conexao& conexao) {
    TSchemaBuilder schema(conexao);
    for (const TabelaEsperada& tabela : tabelasEsperadas()) {
        conexao.usarBanco(QLatin1String(tabela.banco));
        const QString nome = QLatin1String(tabela.nome);
        schema.CreateTable(nome);
        for (const auto& [campo, tipo] : tabela.colunas)
            schema.CreateField(nome, QLatin1String(campo), QLatin1String(tipo));
    }
    // The indexes wait for the queue columns created just above.
    conexao.usarBanco(QStringLiteral("QN_Principal"));
    manterIndicesFila(conexao, schema);
    manterIndiceValidar(conexao, schema);
    manterIndicesResumo(conexao, schema);
    manterIndiceListaErros(conexao, schema);
    manterIndiceIdMsg(conexao, schema);
    // Identification by phone reads a client's contacts by the last digits of the number.
    if (!conexao
             .executar(QStringLiteral("Select 1 From M7_Real.sqlite_master Where name = "
                                      "'IX_Cli_For_Contatos_FinalNumero'"))
             .next())
        conexao.executar(QStringLiteral("Create Index M7_Real.IX_Cli_For_Contatos_FinalNumero On Cli_For_Contatos (%1)")
                             .arg(finalFone(conexao, QStringLiteral("Telefone"))));
}

// The queue and the ERP's data are the shop's: a folder and files created here are for the service's user alone.
// An empty file is an empty database to SQLite, so creating them first gives them their permissions from the
// start; what exists already keeps its own.
void criarArquivosReservados(const QString& pasta) {
    const QDir dir(pasta);
    if (!dir.exists()) {
        if (!QDir().mkpath(pasta))
            throw Erro(QStringLiteral("Não foi possível criar a pasta do banco embutido: %1").arg(pasta));
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (const char* nome : {"QN_Principal.db", "M7_Real.db", "M7_Docs.db"}) {
        QFile arquivo(dir.filePath(QLatin1String(nome)));
        if (arquivo.exists())
            continue;
        if (!arquivo.open(QIODevice::WriteOnly) ||
            !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Erro(QStringLiteral("Não foi possível criar %1: %2").arg(arquivo.fileName(), arquivo.errorString()));
    }
}

} // namespace

void instalarEmbutido(Conexao& conexao) {
    if (!conexao.embutido())
        throw Erro(QStringLiteral("Este comando instala apenas o banco embutido"));
    if (!conexao.conectado()) {
        criarArquivosReservados(conexao.config().pastaDados);
        conexao.abrir();
    }
    const QString bancoAnterior = conexao.bancoAtual();
    conexao.executar(QStringLiteral("SAVEPOINT instalacao"));
    try {
        TGerenciar_Tabelas(conexao).Tabelas();
        criarTabelasEsperadas(conexao);
        conexao.executar(QStringLiteral("RELEASE instalacao"));
    } catch (const Erro&) {
        conexao.executar(QStringLiteral("ROLLBACK TO instalacao"));
        conexao.executar(QStringLiteral("RELEASE instalacao"));
        conexao.usarBanco(bancoAnterior);
        throw;
    }
    conexao.usarBanco(bancoAnterior);
}

QStringList tabelasAusentesEmbutido(Conexao& conexao) {
    QStringList ausentes;
    for (const TabelaEsperada& tabela : tabelasEsperadas()) {
        const QString banco = QLatin1String(tabela.banco);
        QSqlQuery q = conexao.executar(
            QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :nome COLLATE NOCASE")
                .arg(banco),
            {{"nome", QLatin1String(tabela.nome)}});
        if (!q.next())
            ausentes << banco + QLatin1Char('.') + QLatin1String(tabela.nome);
    }
    return ausentes;
}

} // namespace talvora
