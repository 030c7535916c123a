/*
 * Runs the report subcommand. It checks the action and its argument count, opens a connection from
 * the settings and prepares the report repository. It then lists, exports or imports a report, or
 * renders one to PDF. Listing prints the root folder first, then the other folders ordered by
 * their full path, then the recycle bin. Misuse prints the usage line and returns 2, and a bad
 * report number throws Erro.
 */
#include "daemon/ComandoRelatorio.h"

#include "comum/Erro.h"
#include "daemon/ConexaoComando.h"
#include "platform/SaidaConsole.h"
#include "reports/PreparacaoRepositorio.h"
#include "reports/RelatorioPdf.h"
#include "reports/RepositorioRelatorios.h"

#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace talvora {
namespace {

// Exit code for wrong usage, kept apart from 0 on success.
constexpr int kUso = 2;

int numeroItem(const QString& texto) {
    bool ok = false;
    const int id = texto.toInt(&ok);
    // Only a positive integer passes, so "0", "-3" and "12a" all throw.
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("\"%1\" não é o número de um relatório").arg(texto));
    return id;
}

// "Vendas/Recibos" for a folder below another.
QString caminhoPasta(const QHash<int, PastaRelatorio>& pastas, int id) {
    QStringList partes;
    // Walks up through parent ids until the root, so a folder "Recibos" whose parent "Vendas" sits
    // under the root gives "Vendas/Recibos". An unknown id ends the walk with the names found so
    // far. The size bound caps the walk at one more name than there are folders, which stops it if
    // parents loop.
    for (int p = id; p != RepositorioRelatorios::kRaiz && partes.size() <= pastas.size();) {
        const auto it = pastas.constFind(p);
        if (it == pastas.cend())
            break;
        partes.prepend(it->nome);
        p = it->pai;
    }
    return partes.join(QLatin1Char('/'));
}

void listar(RepositorioRelatorios& repositorio) {
    QHash<int, PastaRelatorio> pastas;
    for (const PastaRelatorio& p : repositorio.pastas())
        pastas.insert(p.id, p);
    auto imprimir = [&](const ItemRepositorio& i, const QString& pasta) {
        const QString formato =
            i.nossoFormato() ? QStringLiteral("modelo") : QStringLiteral("formato não suportado: tipo %1").arg(i.tipo);
        // One pass over every value: a name holding "%5" stays as it is.
        SaidaConsole::escrever(stdout, QStringLiteral("%1  %2/%3  (%4, %5 bytes, %6)\n")
                                           .arg(QStringLiteral("%1").arg(i.id, 6), pasta, i.nome, formato,
                                                QString::number(i.tamanho),
                                                i.modificado.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    };
    // The root goes first and stays there. Its path is empty, so its items print as "/nome". Only
    // the folders after it are sorted by full path, and that path is worked out again on each
    // comparison.
    QList<int> ids{RepositorioRelatorios::kRaiz};
    ids << pastas.keys();
    std::sort(ids.begin() + 1, ids.end(),
              [&](int a, int b) { return caminhoPasta(pastas, a) < caminhoPasta(pastas, b); });
    for (int pasta : ids)
        for (const ItemRepositorio& i : repositorio.itens(pasta))
            imprimir(i, caminhoPasta(pastas, pasta));
    for (const ItemRepositorio& i : repositorio.lixeira())
        imprimir(i, QStringLiteral("Lixeira"));
}

} // namespace

void ComandoRelatorio::declararOpcoes(QCommandLineParser& parser) {
    parser.addOption(
        {QStringLiteral("folder"), QStringLiteral("report import: pasta do repositório"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("name"),
                      QStringLiteral("report import: nome do relatório (padrão: o nome do arquivo)"),
                      QStringLiteral("NAME")});
    // nome[5] is the digit in "param1" to "param3", so the help texts read Parameter1 to
    // Parameter3.
    for (const char* nome : {"param1", "param2", "param3"})
        parser.addOption({QLatin1String(nome), QStringLiteral("report render: valor de Parameter%1").arg(nome[5]),
                          QStringLiteral("VALUE")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("report render: arquivo PDF a criar"), QStringLiteral("FILE")});
}

int ComandoRelatorio::executar(const QStringList& argumentos) {
    const QString acao = argumentos.value(0);
    // Each count includes the action itself: export needs ID and FILE, import needs FILE plus
    // --folder, and render needs ID plus --out.
    const bool valido =
        (acao == QLatin1String("list") && argumentos.size() == 1) ||
        (acao == QLatin1String("export") && argumentos.size() == 3) ||
        (acao == QLatin1String("import") && argumentos.size() == 2 && opcoes_.isSet(QStringLiteral("folder"))) ||
        (acao == QLatin1String("render") && argumentos.size() == 2 && opcoes_.isSet(QStringLiteral("out")));
    if (!valido) {
        std::fprintf(stderr, "Uso: report list | report export ID FILE | report import FILE --folder NAME [--name "
                             "NAME] | report render ID [--param1 V] [--param2 V] [--param3 V] --out FILE.pdf\n");
        return kUso;
    }
    // The connection is owned here and released when the command returns, including after a throw.
    const std::unique_ptr<Conexao> conexao = abrirConexaoComando(config_);
    prepararRepositorioRelatorios(*conexao);
    RepositorioRelatorios repositorio(*conexao);
    if (acao == QLatin1String("list")) {
        listar(repositorio);
    } else if (acao == QLatin1String("export")) {
        repositorio.exportar(numeroItem(argumentos[1]), argumentos[2]);
        SaidaConsole::escrever(stdout,
                               QStringLiteral("Relatório %1 exportado para %2\n").arg(argumentos[1], argumentos[2]));
    } else if (acao == QLatin1String("import")) {
        // Without --name, "recibo.v1.rpt" is imported as "recibo.v1", since completeBaseName drops
        // only the last suffix.
        const QString nome = opcoes_.isSet(QStringLiteral("name")) ? opcoes_.value(QStringLiteral("name"))
                                                                   : QFileInfo(argumentos[1]).completeBaseName();
        const int pasta = repositorio.pastaDeNome(opcoes_.value(QStringLiteral("folder")));
        const int id = repositorio.importar(argumentos[1], pasta, nome);
        SaidaConsole::escrever(stdout, QStringLiteral("Relatório %1 importado\n").arg(id));
    } else {
        // The number is checked before the database switch, so a bad ID fails without changing the
        // database.
        const int id = numeroItem(argumentos[1]);
        // A report's query runs in the designer's database, as in the service.
        conexao->usarBanco(QStringLiteral("M7_Real"));
        // The three values always go in this order, and an option that was not given comes through
        // as an empty string.
        const int paginas = gerarPdf(*conexao, repositorio.lerModelo(id),
                                     {opcoes_.value(QStringLiteral("param1")), opcoes_.value(QStringLiteral("param2")),
                                      opcoes_.value(QStringLiteral("param3"))},
                                     opcoes_.value(QStringLiteral("out")), repositorio.item(id)->nome);
        SaidaConsole::escrever(
            stdout, QStringLiteral("%1 página(s) em %2\n").arg(paginas).arg(opcoes_.value(QStringLiteral("out"))));
    }
    return 0;
}

} // namespace talvora
