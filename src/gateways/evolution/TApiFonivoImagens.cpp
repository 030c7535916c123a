#include "gateways/evolution/MapeamentoContatos.h"
#include "gateways/evolution/MensagemErro.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace talvora {
namespace {

// The picture addresses come from the server or the caller: only web addresses are fetched, never a local
// file or another protocol the HTTP layer happens to know.
RequisicaoHttp requisicaoDeImagem(const QString& url) {
    const QString esquema = QUrl(url).scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        throw Erro(QStringLiteral("Endereço de imagem não suportado: %1").arg(url));
    RequisicaoHttp requisicao;
    requisicao.url = url;
    return requisicao;
}

// A file name that stays a name: anything but letters, digits, "@", ".", "-" and "_" becomes "_", so no
// separator, drive or parent reference can take the picture out of its folder.
QString nomeDeArquivoSeguro(const QString& numero) {
    QString nome = numero;
    for (QChar& c : nome)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('@') && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return nome;
}

} // namespace

void TApiFonivo::ObterFotoPerfil(const QString& Numero, bool SalvarNoDisco) {
    ChamadaEvolution chamada = Chamada();
    chamada.opcoes() = FTarefas.canceladas(chamada.opcoes());
    const QString numero = FormatPhoneNumber(Numero);
    FTarefas.iniciar([this, chamada, numero, SalvarNoDisco]() mutable {
        const RespostaHttp resposta = chamada.postarNaInstancia(QStringLiteral("/chat/fetchProfilePictureUrl/"),
                                                                CorpoJson(Json{{"number", numero.toStdString()}}));
        TFotoPerfilResponse foto = mapeamento_contatos::lerFotoPerfil(lerJson(resposta.corpo).value_or(Json()));
        if (SalvarNoDisco)
            foto.Filepath = SaveImageFromURLToDisk(foto.ProfilePictureURL, numero, chamada.opcoes());
        // Delivered on the component's thread; dropped by Qt if the component is gone by then.
        if (!FTarefas.cancelado())
            QMetaObject::invokeMethod(
                this, [this, foto] { DoObterFotoPerfil(foto); }, Qt::QueuedConnection);
    });
}

QString TApiFonivo::SaveImageFromURLToDisk(const QString& ImageURL, const QString& NumeroContato,
                                           const OpcoesHttp& opcoes) {
    const RequisicaoHttp requisicao = requisicaoDeImagem(ImageURL);
    const QDir programa(QCoreApplication::applicationDirPath());
    if (!programa.mkpath(QStringLiteral("foto_perfil")))
        throw Erro(
            QStringLiteral("Não foi possível criar a pasta %1").arg(programa.filePath(QStringLiteral("foto_perfil"))));
    const QString caminho =
        programa.filePath(QStringLiteral("foto_perfil/") + nomeDeArquivoSeguro(NumeroContato) + QStringLiteral(".jpg"));
    // The picture goes to a temporary file as it arrives; only a complete download with status 200 takes the
    // name, and whatever else was written is removed when `arquivo` goes out of scope uncommitted.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Falha ao gravar %1: %2").arg(caminho, arquivo.errorString()));
    const RespostaHttp resposta = ClienteHttp(opcoes).executar(requisicao, arquivo, opcoes.limiteArquivoBytes());
    if (resposta.status != 200)
        throw Erro(QStringLiteral("Erro ao baixar a imagem. HTTP Status: ") + QString::number(resposta.status));
    if (!arquivo.commit())
        throw Erro(QStringLiteral("Falha ao gravar %1: %2").arg(caminho, arquivo.errorString()));
    return caminho;
}

void TApiFonivo::CarregarImagemDaUrl(const QString& AURL, QImage& AImage) const {
    try {
        const RespostaHttp resposta = ClienteHttp(Opcoes()).executar(requisicaoDeImagem(AURL));
        if (!resposta.sucesso())
            throw erroDeStatus(resposta);
        QImage imagem;
        if (!imagem.loadFromData(resposta.corpo, "JPEG"))
            throw Erro(QStringLiteral("o conteúdo não é uma imagem JPEG"));
        AImage = imagem;
    } catch (const std::exception& e) {
        throw Erro(QStringLiteral("Erro ao baixar a imagem: ") + mensagemDe(e));
    }
}

void TApiFonivo::LoadBase64ToImage(const QString& Base64, QImage& Image) {
    static const QString prefixo = QStringLiteral("data:image/png;base64,");
    QString texto = Base64;
    if (const qsizetype i = texto.indexOf(prefixo, 0, Qt::CaseInsensitive); i >= 0)
        texto.remove(i, prefixo.size());
    QImage imagem;
    if (!imagem.loadFromData(QByteArray::fromBase64(texto.toLatin1()), "PNG"))
        throw Erro(QStringLiteral("O texto base64 não contém uma imagem PNG"));
    Image = imagem;
}

} // namespace talvora
