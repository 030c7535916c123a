/*
 * Writes a report as a PDF file. gerarPdf renders a template it is given. gerarPdfDoRepositorio
 * reads a stored template and its name by number, refuses parameters that find no rows, and names
 * the file after the item and the first parameter. Both prepare the renderer first. escreverPdf
 * then draws the pages through DestinoPdf into a QSaveFile, which replaces the target only when
 * the whole file is committed.
 */
#include "reports/RelatorioPdf.h"

#include "comum/Erro.h"
#include "reports/AlocacaoPdf.h"
#include "reports/DestinoPaginas.h"
#include "reports/RenderizadorRelatorio.h"
#include "reports/RepositorioRelatorios.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace talvora {
namespace {

// Unlike the image target, one painter spans every page, and newPage on the writer moves it to a
// fresh page. The painter is public so that escreverPdf can begin and end it around the drawing.
class DestinoPdf : public DestinoPaginas {
public:
    explicit DestinoPdf(QPdfWriter& escritor) : escritor_(escritor) {}
    QPainter& pintor() override { return pintor_; }
    void novaPagina() override { escritor_.newPage(); }
    QPainter pintor_;

private:
    QPdfWriter& escritor_;
};

// The file name the customer sees: the item's name and the first parameter (the sale, the order), without
// characters that file systems refuse.
QString nomeArquivo(const QString& nome, const QStringList& parametros) {
    // Backslash, slash, colon, asterisk, question mark, quote, angle brackets, pipe and control
    // characters each become "_". For example, "Recibo" with the parameter "12/3" gives "Recibo
    // 12_3.pdf".
    static const QRegularExpression kProibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString limpo = (nome.trimmed() + QLatin1Char(' ') + parametros.value(0).trimmed()).trimmed();
    limpo.replace(kProibidos, QStringLiteral("_"));
    // Truncating before the trimming below means a cut that ends on a dot or a blank is trimmed as
    // well.
    limpo.truncate(120);
    // A leading dot would hide the file; a trailing dot or blank is dropped by Windows.
    while (limpo.startsWith(QLatin1Char('.')))
        limpo.remove(0, 1);
    while (limpo.endsWith(QLatin1Char('.')) || limpo.endsWith(QLatin1Char(' ')))
        limpo.chop(1);
    // A name that ends up empty, for example one made only of dots, becomes "relatorio.pdf".
    return (limpo.isEmpty() ? QStringLiteral("relatorio") : limpo) + QStringLiteral(".pdf");
}

// The values that found nothing, as the operator gave them; blanks at the end were never given.
QString descreverParametros(QStringList parametros) {
    // For example, {"15", "", " "} gives "15", {"", "7"} gives "(vazio), 7", and a list of only
    // blanks gives "(nenhum)".
    while (!parametros.isEmpty() && parametros.last().trimmed().isEmpty())
        parametros.removeLast();
    for (QString& p : parametros)
        if (p.trimmed().isEmpty())
            p = QStringLiteral("(vazio)");
    return parametros.isEmpty() ? QStringLiteral("(nenhum)") : parametros.join(QStringLiteral(", "));
}

int escreverPdf(RenderizadorRelatorio& renderizador, const QString& caminho, const QString& titulo) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("não foi possível criar %1: %2").arg(caminho, arquivo.errorString()));
    int paginas = 0;
    prepararAlocacaoPdf();
    {
        QPdfWriter escritor(&arquivo);
        const QSizeF pagina = renderizador.paginaMm();
        // The default page is written as the named A4 size; any other size becomes a custom size
        // in millimetres.
        escritor.setPageSize(pagina == QSizeF(ModeloRelatorio::kLarguraPaginaMm, ModeloRelatorio::kAlturaPaginaMm)
                                 ? QPageSize(QPageSize::A4)
                                 : QPageSize(pagina, QPageSize::Millimeter));
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        // 300 dpi is MedidasTexto's reference resolution, so lines break in the PDF exactly where
        // they were measured.
        escritor.setResolution(300);
        escritor.setTitle(titulo);
        escritor.setCreator(QStringLiteral("Voduda Talvora"));
        DestinoPdf destino(escritor);
        if (!destino.pintor_.begin(&escritor))
            throw Erro(QStringLiteral("não foi possível escrever o PDF %1").arg(caminho));
        paginas = renderizador.desenhar(destino);
        destino.pintor_.end();
    }
    // The painter and the writer finish inside the block before the commit, so the file holds the
    // complete PDF. If anything throws first, the QSaveFile is discarded and any file already at
    // caminho stays as it was.
    if (!arquivo.commit())
        throw Erro(QStringLiteral("não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
    return paginas;
}

} // namespace

int gerarPdf(Conexao& conexao, const ModeloRelatorio& modelo, const QStringList& parametros, const QString& caminho,
             const QString& titulo) {
    RenderizadorRelatorio renderizador(conexao, modelo, parametros);
    renderizador.preparar();
    return escreverPdf(renderizador, caminho, titulo);
}

QString gerarPdfDoRepositorio(Conexao& conexao, const QString& id, const QStringList& parametros,
                              const QString& pasta) {
    bool numero = false;
    // Only a positive whole number is accepted, with blanks around it allowed; "0", "-3" or "12a"
    // throw.
    const int item = id.trimmed().toInt(&numero);
    if (!numero || item <= 0)
        throw Erro(QStringLiteral("\"%1\" não é o número de um relatório").arg(id));
    RepositorioRelatorios repositorio(conexao);
    const ModeloRelatorio modelo = repositorio.lerModelo(item);
    const QString nome = repositorio.item(item)->nome;
    RenderizadorRelatorio renderizador(conexao, modelo, parametros);
    renderizador.preparar();
    // A receipt of nothing is worse than none: the customer would get an empty page as if it were theirs.
    if (renderizador.semRegistros())
        throw Erro(QStringLiteral("nenhum registro para os parâmetros ") + descreverParametros(parametros));
    const QString caminho = QDir(pasta).filePath(nomeArquivo(nome, parametros));
    // The page count is dropped; the caller gets only the file's path.
    escreverPdf(renderizador, caminho, nome);
    return caminho;
}

} // namespace talvora
