// Opens the report explorer, the designer and a preview on a demonstration installation with the sale receipt,
// and saves a picture of each window into the folder given as the first argument.

#include "reports/RepositorioRelatorios.h"
#include "reportsgui/AberturaRepositorio.h"
#include "reportsgui/DesignerRelatorios.h"
#include "reportsgui/JanelaPrevia.h"
#include "schema/Instalacao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace talvora;

namespace {

// Processes pending events first so that layout and painting are done before the grab. A failed
// save is reported on stderr and does not stop the run.
void salvar(QWidget* janela, const QString& arquivo) {
    QApplication::processEvents();
    if (!janela->grab().save(arquivo))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
    else
        std::printf("%s\n", qPrintable(arquivo));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Needs the output folder and the model JSON; exits with 2 when either is missing.
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s PASTA_SAIDA MODELO.json\n", argv[0]);
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    // The embedded database lives in this temporary folder, which is deleted when main returns.
    QTemporaryDir pasta;
    Conexao conexao(ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
    instalarEmbutido(conexao);
    // The branch, customer and sale 501 that the receipt's parameter selects in the designer and
    // preview below.
    for (const char* sql :
         {"Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Loja Centro')",
          "Insert Into M7_Real.Cli_For (Ordem, Nome) Values (7, 'Carla Souza')",
          "Insert Into M7_Real.Movimento (Ordem, Ordem_Filial, Sequencia, Ordem_Cli_For, Ordem_Operacao, "
          "Data_Efetivado_Financeiro, Data_Efetivado_Estoque, Preco_Final_Somado) Values (501, 1, 1042, 7, 10, "
          "'2026-12-14 10:32:00.000', '2026-12-14 10:32:00.000', 1234.5)"})
        conexao.executar(QLatin1String(sql));
    // The items, payment and groups the demonstration's receipt reads, loaded as the demonstration loads them.
    QProcess exemplo;
    // exemplo-erp.sql is read from the model file's folder and fed to sqlite3 on stdin against
    // M7_Real.db. -bail stops at the first failing statement and gives a non-zero exit code, which
    // ends the tool with 1, as does a run longer than 30 s.
    exemplo.setStandardInputFile(
        QFileInfo(QString::fromLocal8Bit(argv[2])).dir().filePath(QStringLiteral("exemplo-erp.sql")));
    exemplo.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-bail"), pasta.filePath(QStringLiteral("dados/M7_Real.db"))});
    if (!exemplo.waitForFinished(30000) || exemplo.exitCode() != 0) {
        std::fprintf(stderr, "exemplo-erp.sql: %s\n", exemplo.readAllStandardError().constData());
        return 1;
    }

    PerguntasDialogos perguntas;
    RegistroAtividade registro;
    // Errors are only printed; a null explorer ends the tool with 1.
    ExploradorRelatorios* explorador = abrirRepositorioRelatorios(
        nullptr, conexao, perguntas, registro,
        [](const QString& erro) { std::fprintf(stderr, "%s\n", qPrintable(erro)); }, [] {});
    if (!explorador)
        return 1;
    RepositorioRelatorios repositorio(conexao);
    // Vendas and Estoque go at the root and Mensais inside Vendas. The receipt is imported into
    // Vendas, and a copy of its model is saved as a second report, so the folder lists two items.
    const int vendas = repositorio.criarPasta(QStringLiteral("Vendas"), RepositorioRelatorios::kRaiz);
    repositorio.criarPasta(QStringLiteral("Estoque"), RepositorioRelatorios::kRaiz);
    repositorio.criarPasta(QStringLiteral("Mensais"), vendas);
    const int recibo = repositorio.importar(QString::fromLocal8Bit(argv[2]), vendas, QStringLiteral("Recibo de venda"));
    repositorio.gravarNovo(vendas, QStringLiteral("Extrato do cliente"), repositorio.lerModelo(recibo));
    // Refreshes the explorer after the changes made through the separate repository object, then
    // selects the folder and the receipt before the picture.
    explorador->atualizar();
    explorador->selecionarPasta(vendas);
    explorador->selecionarItem(recibo);
    salvar(explorador, saida.filePath(QStringLiteral("explorador-relatorios.png")));

    DesignerRelatorios designer(conexao, recibo, perguntas);
    // Parameter 0 gets 501, the Ordem of the sale inserted above.
    designer.parametro(0)->setText(QStringLiteral("501"));
    designer.resize(1280, 900);
    designer.show();
    designer.mostrarPagina();
    designer.atualizarCampos();
    salvar(&designer, saida.filePath(QStringLiteral("designer-relatorios.png")));

    // The preview runs the same model with the same parameter, 501.
    JanelaPrevia previa(conexao, repositorio.lerModelo(recibo), {QStringLiteral("501")},
                        QStringLiteral("Recibo de venda"), perguntas);
    previa.resize(900, 1000);
    previa.show();
    salvar(&previa, saida.filePath(QStringLiteral("previa-relatorio.png")));
    return 0;
}
