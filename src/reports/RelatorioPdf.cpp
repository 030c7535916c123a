#include "reports/RelatorioPdf.h"

#include "comum/Erro.h"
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

class DestinoPdf : public DestinoPaginas {
public:
    explicit DestinoPdf(QPdfWriter& escritor) : escritor_(escritor) {}
    QPainter& pintor() override { return pintor_; }
    void novaPagina() override { escritor_.newPage(); }
    QPainter pintor_;

private:
    QPdfWriter& escritor_;
};

// The file name the customer sees: the item's name without characters that file systems refuse.
QString nomeArquivo(const QString& nome) {
    static const QRegularExpression kProibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString limpo = nome.trimmed();
    limpo.replace(kProibidos, QStringLiteral("_"));
    return (limpo.isEmpty() ? QStringLiteral("relatorio") : limpo) + QStringLiteral(".pdf");
}

} // namespace

int gerarPdf(Conexao& conexao, const ModeloRelatorio& modelo, const QStringList& parametros, const QString& caminho,
             const QString& titulo) {
    RenderizadorRelatorio renderizador(conexao, modelo, parametros);
    renderizador.preparar();
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("não foi possível criar %1: %2").arg(caminho, arquivo.errorString()));
    int paginas = 0;
    {
        QPdfWriter escritor(&arquivo);
        escritor.setPageSize(QPageSize(QPageSize::A4));
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        escritor.setResolution(300);
        escritor.setTitle(titulo);
        escritor.setCreator(QStringLiteral("Voduda Talvora"));
        DestinoPdf destino(escritor);
        if (!destino.pintor_.begin(&escritor))
            throw Erro(QStringLiteral("não foi possível escrever o PDF %1").arg(caminho));
        paginas = renderizador.desenhar(destino);
        destino.pintor_.end();
    }
    if (!arquivo.commit())
        throw Erro(QStringLiteral("não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
    return paginas;
}

QString gerarPdfDoRepositorio(Conexao& conexao, const QString& id, const QStringList& parametros,
                              const QString& pasta) {
    bool numero = false;
    const int item = id.trimmed().toInt(&numero);
    if (!numero || item <= 0)
        throw Erro(QStringLiteral("\"%1\" não é o número de um relatório").arg(id));
    RepositorioRelatorios repositorio(conexao);
    const ModeloRelatorio modelo = repositorio.lerModelo(item);
    const QString nome = repositorio.item(item)->nome;
    const QString caminho = QDir(pasta).filePath(nomeArquivo(nome));
    gerarPdf(conexao, modelo, parametros, caminho, nome);
    return caminho;
}

} // namespace talvora
