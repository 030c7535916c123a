// Renders a report of 1 page and one of 1,000 pages (42 rows a page) from an embedded database to PDF, and a
// report of 10,000 sales grouped by branch, each with two item lines from a second query, group and report
// totals and "Página n de N" (so laid out twice), and prints the time and the peak resident memory of each.
// Targets: 1 page under 200 ms, 1,000 pages under 10 s, memory under 200 MB; the grouped report with item lines
// under 2 s and 100 MB.

#include "MemoriaProcesso.h"
#include "reports/RelatorioPdf.h"
#include "schema/Instalacao.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

using namespace talvora;

namespace {

using bench::picoMemoriaKiB;
using bench::zerarPico;

constexpr int kLinhasPorPagina = 42;

// CPU time of this process in ms: the machine may be shared, so wall time alone can mislead.
double cpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// The receipt of the tests: a title, a logo and a rule in the header, three fields a row, the page in the footer.
ModeloRelatorio modelo(const QString& logo) {
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select Seq, Descricao, Valor From M7_Real.Itens_Bench Where Seq <= :Parameter1 "
                                "Order By Seq");
    m.cabecalho.altura = 20;
    ItemRelatorio titulo;
    titulo.texto = QStringLiteral("Relatório de itens vendidos");
    titulo.fontePt = 14;
    titulo.negrito = true;
    titulo.largura = 150;
    titulo.altura = 8;
    ItemRelatorio imagem;
    imagem.tipo = ItemRelatorio::Tipo::Imagem;
    imagem.arquivo = logo;
    imagem.x = 170;
    imagem.largura = 20;
    imagem.altura = 15;
    ItemRelatorio regua;
    regua.tipo = ItemRelatorio::Tipo::Linha;
    regua.y = 18;
    regua.largura = 197;
    regua.altura = 0;
    m.cabecalho.itens = {titulo, imagem, regua};
    m.detalhe.altura = 6;
    const char* campos[] = {"Seq", "Descricao", "Valor"};
    const double xs[] = {0, 20, 150};
    for (int i = 0; i < 3; ++i) {
        ItemRelatorio c;
        c.campo = QLatin1String(campos[i]);
        c.x = xs[i];
        c.largura = i == 1 ? 125 : 40;
        m.detalhe.itens << c;
    }
    m.rodape.altura = 8;
    ItemRelatorio pagina;
    pagina.texto = QStringLiteral("Página <PAGINA>");
    pagina.largura = 197;
    pagina.alinhamento = ItemRelatorio::Alinhamento::Direita;
    m.rodape.itens << pagina;
    return m;
}

constexpr int kVendas = 10000;

ItemRelatorio campo(const char* nome, double x, double largura, const char* formato = "") {
    ItemRelatorio c;
    c.campo = QLatin1String(nome);
    c.x = x;
    c.largura = largura;
    c.formato = QLatin1String(formato);
    return c;
}

// Sales grouped by branch, each followed by its item lines, a total per branch and for the report.
ModeloRelatorio modeloAgrupado() {
    ModeloRelatorio m;
    m.consulta = QStringLiteral("Select Filial, Ordem, Cliente, Data From M7_Real.Vendas_Bench Order By Filial, Ordem");
    m.consultaItens =
        QStringLiteral("Select Produto, Valor From M7_Real.Itens_Venda_Bench Where Venda = :Ordem Order By Produto");
    ItemRelatorio titulo;
    titulo.texto = QStringLiteral("Vendas por filial");
    titulo.fontePt = 14;
    titulo.negrito = true;
    titulo.largura = 150;
    m.titulo = {10, {titulo}};
    GrupoRelatorio g;
    g.campo = QStringLiteral("Filial");
    g.cabecalho = {7, {campo("Filial", 0, 100)}};
    g.cabecalho.itens[0].negrito = true;
    ItemRelatorio soma = campo("Valor", 150, 47, "moeda");
    soma.agregado = ItemRelatorio::Agregado::Soma;
    soma.escopo = ItemRelatorio::Escopo::Grupo;
    g.rodape = {7, {soma}};
    m.grupos << g;
    m.detalhe = {6, {campo("Ordem", 0, 20), campo("Cliente", 20, 100), campo("Data", 130, 40, "data_hora")}};
    m.linhasItens = {5, {campo("Produto", 10, 120), campo("Valor", 150, 47, "moeda")}};
    soma.escopo = ItemRelatorio::Escopo::Relatorio;
    m.resumo = {8, {soma}};
    ItemRelatorio pagina;
    pagina.texto = QStringLiteral("Página <PAGINA> de <PAGINAS>");
    pagina.largura = 197;
    pagina.alinhamento = ItemRelatorio::Alinhamento::Direita;
    m.rodape = {8, {pagina}};
    return m;
}

void criarVendas(Conexao& conexao) {
    conexao.executar(QStringLiteral(
        "Create Table M7_Real.Vendas_Bench (Filial varchar(30), Ordem int, Cliente varchar(60), Data varchar(23))"));
    conexao.executar(
        QStringLiteral("Create Table M7_Real.Itens_Venda_Bench (Venda int, Produto varchar(60), Valor numeric)"));
    conexao.executar(QStringLiteral("Create Index M7_Real.Itens_Venda_Bench_Venda On Itens_Venda_Bench (Venda)"));
    conexao.executar(QStringLiteral("Begin"));
    for (int i = 1; i <= kVendas; ++i) {
        conexao.executar(QStringLiteral("Insert Into M7_Real.Vendas_Bench Values (:f, :o, :c, '2026-03-02 14:05:00')"),
                         {{"f", QStringLiteral("Filial %1").arg(i % 20, 2, 10, QLatin1Char('0'))},
                          {"o", i},
                          {"c", QStringLiteral("Cliente número %1").arg(i)}});
        for (int j = 1; j <= 2; ++j)
            conexao.executar(QStringLiteral("Insert Into M7_Real.Itens_Venda_Bench Values (:v, :p, :x)"),
                             {{"v", i}, {"p", QStringLiteral("Produto %1").arg(j)}, {"x", (i % 500) + j * 0.25}});
    }
    conexao.executar(QStringLiteral("Commit"));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir pasta;
    Conexao conexao(ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
    instalarEmbutido(conexao);
    const int paginasMaximas = 1000;
    conexao.executar(
        QStringLiteral("Create Table M7_Real.Itens_Bench (Seq int, Descricao varchar(60), Valor varchar(20))"));
    conexao.executar(QStringLiteral("Begin"));
    for (int i = 1; i <= paginasMaximas * kLinhasPorPagina; ++i)
        conexao.executar(QStringLiteral("Insert Into M7_Real.Itens_Bench Values (:s, :d, :v)"),
                         {{"s", i},
                          {"d", QStringLiteral("Produto de demonstração número %1").arg(i)},
                          {"v", QStringLiteral("R$ %1,%2").arg(i % 1000).arg(i % 100, 2, 10, QLatin1Char('0'))}});
    conexao.executar(QStringLiteral("Commit"));
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString arquivoLogo = pasta.filePath(QStringLiteral("logo.png"));
    logo.save(arquivoLogo);
    const ModeloRelatorio m = modelo(arquivoLogo);

    std::printf("%-22s %6s %9s %9s %12s %15s\n", "report", "pages", "wall ms", "CPU ms", "PDF bytes", "peak RSS (MiB)");
    // The first report of a process also loads the fonts; the service renders many.
    for (int paginas : {1, 1, paginasMaximas}) {
        const QString saida = pasta.filePath(QStringLiteral("r%1.pdf").arg(paginas));
        zerarPico();
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        const int feitas = gerarPdf(conexao, m, {QString::number(paginas * kLinhasPorPagina)}, saida, QString());
        const qint64 ms = t.elapsed();
        static int vez = 0;
        const char* nome = paginas > 1 ? "1,000 pages" : (vez++ == 0 ? "1 page (first)" : "1 page (next)");
        std::printf("%-22s %6d %9lld %9.0f %12lld %15.1f\n", nome, feitas, static_cast<long long>(ms), cpuMs() - cpu0,
                    static_cast<long long>(QFileInfo(saida).size()), picoMemoriaKiB() / 1024.0);
    }

    criarVendas(conexao);
    const QString saida = pasta.filePath(QStringLiteral("agrupado.pdf"));
    zerarPico();
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    const int feitas = gerarPdf(conexao, modeloAgrupado(), {}, saida, QString());
    std::printf("%-22s %6d %9lld %9.0f %12lld %15.1f\n", "10,000 sales grouped", feitas,
                static_cast<long long>(t.elapsed()), cpuMs() - cpu0, static_cast<long long>(QFileInfo(saida).size()),
                picoMemoriaKiB() / 1024.0);
    return 0;
}
