/*
 * Sends text, media, base64 and recorded-audio messages, building the body that the FVersionAPI
 * generation expects. For an Unknown generation, each method returns an empty string and makes no
 * request, and recorded audio goes out only for V2. Media bodies carry an empty placeholder at a
 * JSON pointer (kMidiaV1, kMidiaV2 or /audio), which CorpoJson::comConteudo fills with the file or
 * the base64 text when the body is sent. Every request goes through Chamada().enviarMensagem, and
 * its text is the result.
 */
#include "gateways/evolution/Base64Midia.h"
#include "gateways/evolution/OpcoesEnvio.h"
#include "gateways/evolution/RespostaEvolution.h"
#include "gateways/evolution/TApiFonivo.h"

#include <QFileInfo>

namespace talvora {
namespace {

using Ponteiro = CorpoJson::Ponteiro;

// Generation-1 media message; "media" is left empty here and streamed in when the body is sent.
Json corpoMidiaV1(const std::string& numero, const QString& tipo, const QString& nome, const QString& legenda) {
    return {{"number", numero},
            {"options", opcoesEnvio()},
            {"mediaMessage",
             {{"mediatype", textoJson(tipo)},
              {"fileName", textoJson(nome)},
              {"caption", textoJson(legenda)},
              {"media", ""}}}};
}
// These are pointers to the empty "media" placeholders: kMidiaV1 sits inside the mediaMessage of
// corpoMidiaV1, and kMidiaV2 sits at the top of the V2 body. Each must match the body built in the
// same switch case, or the content lands at a member that does not exist.
const Ponteiro kMidiaV1("/mediaMessage/media");
const Ponteiro kMidiaV2("/media");

} // namespace

QString TApiFonivo::EnviarMensagemDeTexto(const QString& NumeroTelefone, const QString& Mensagem) const {
    const std::string numero = textoJson(FormatPhoneNumber(NumeroTelefone));
    Json corpo;
    switch (FVersionAPI) {
    case TVersionOption::V1:
        // V1 nests the text under textMessage next to the send options. V2 puts text and delay at
        // the top level.
        corpo = {{"number", numero}, {"textMessage", {{"text", textoJson(Mensagem)}}}, {"options", opcoesEnvio(false)}};
        break;
    case TVersionOption::V2:
        corpo = {{"number", numero}, {"text", textoJson(Mensagem)}, {"delay", kDelayEnvio}};
        break;
    case TVersionOption::Unknown:
        return {};
    }
    return Chamada().enviarMensagem(QStringLiteral("/message/sendText/"), std::move(corpo));
}

// The second parameter is not read. The media type comes from DetectFileType on the path, and the
// file name from the path's last component.
QString TApiFonivo::EnviarMensagemDeMidia(const QString& NumeroTelefone, const QString&, const QString& MediaCaption,
                                          const QString& caminho_arquivo) const {
    const std::string numero = textoJson(NumeroTelefone);
    const QString tipo = DetectFileType(caminho_arquivo);
    const QString nome = QFileInfo(caminho_arquivo).fileName();
    Json corpo;
    Ponteiro media;
    switch (FVersionAPI) {
    case TVersionOption::V1:
        corpo = corpoMidiaV1(numero, tipo, nome, MediaCaption);
        media = kMidiaV1;
        break;
    case TVersionOption::V2:
        corpo = {{"number", numero},
                 {"mediatype", textoJson(tipo)},
                 {"mimetype", textoJson(GetMimeTypeByExtension(nome))},
                 {"caption", textoJson(MediaCaption)},
                 {"fileName", textoJson(nome)},
                 {"media", ""}};
        media = kMidiaV2;
        break;
    case TVersionOption::Unknown:
        return {};
    }
    // The file goes from disk to the socket as base64, never whole in memory.
    return Chamada().enviarMensagem(
        QStringLiteral("/message/sendMedia/"),
        std::move(CorpoJson(std::move(corpo)).comConteudo(media, conteudoBase64(caminho_arquivo))));
}

QString TApiFonivo::EnviarMensagemDeBase64(const QString& NumeroTelefone, const QString& MediaCaption,
                                           const QString& base64, const QString& tipoArquivo,
                                           const QString& nomeArquivo) const {
    // Unlike EnviarMensagemDeMidia, the type and the file name come from the caller, and the V2
    // body has no mimetype.
    const std::string numero = textoJson(FormatPhoneNumber(NumeroTelefone));
    Json corpo;
    Ponteiro media;
    switch (FVersionAPI) {
    case TVersionOption::V1:
        corpo = corpoMidiaV1(numero, tipoArquivo, nomeArquivo, MediaCaption);
        media = kMidiaV1;
        break;
    case TVersionOption::V2:
        corpo = {{"number", numero},
                 {"mediatype", textoJson(tipoArquivo)},
                 {"fileName", textoJson(nomeArquivo)},
                 {"caption", textoJson(MediaCaption)},
                 {"media", ""}};
        media = kMidiaV2;
        break;
    case TVersionOption::Unknown:
        return {};
    }
    // The cleaned text joins the body as it is, without a copy inside the JSON text.
    return Chamada().enviarMensagem(
        QStringLiteral("/message/sendMedia/"),
        std::move(CorpoJson(std::move(corpo)).comConteudo(media, TrechoCorpo::deBytes(limparBase64(base64)))));
}

QString TApiFonivo::EnviarAudioGravado(const QString& NumeroTelefone, const QString& caminho_arquivo,
                                       int duracaoGravacao) const {
    // Only V2 has this route. Any other generation returns an empty string without a request.
    if (FVersionAPI != TVersionOption::V2)
        return {};
    Json corpo{{"number", textoJson(FormatPhoneNumber(NumeroTelefone))}, {"audio", ""}};
    // A duration of zero or less leaves the delay member out, while 5 gives "delay": 5.
    if (duracaoGravacao > 0)
        corpo["delay"] = duracaoGravacao;
    return Chamada().enviarMensagem(
        QStringLiteral("/message/sendWhatsAppAudio/"),
        std::move(CorpoJson(std::move(corpo)).comConteudo(Ponteiro("/audio"), conteudoBase64(caminho_arquivo))));
}

} // namespace talvora
