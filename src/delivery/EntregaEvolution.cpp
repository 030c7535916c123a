/*
 * Turns each kind of message into one call of the Evolution API client, all run through enviar.
 * Enviar catches any std::exception and turns it into a classified reason, so no operation raises.
 * The returned message id fills both idMsg and codigo, so on failure both stay empty.
 */
#include "delivery/EntregaEvolution.h"

#include "gateways/evolution/TApiFonivo.h"

namespace talvora {

ResultadoEntrega EntregaEvolution::enviar(const std::function<QString()>& envio) const {
    ResultadoEntrega r;
    try {
        r.idMsg = envio();
    } catch (const std::exception& e) {
        // Only std::exception and its subclasses are caught; the reason is classified from the
        // exception, so whether a retry is allowed follows from it.
        r.falha = classificarFalhaEnvio(e);
    }
    // The client sends nothing for an unknown generation; a success without an id raises.
    if (r.idMsg.isEmpty() && r.falha.motivo.isEmpty())
        r.falha.motivo = QStringLiteral("versão da Evolution API desconhecida");
    // Because codigo is a copy of the id, it is empty exactly when no id came back, which callers
    // read as not sent.
    r.codigo = r.idMsg;
    return r;
}

QString EntregaEvolution::Enviar_MensagemEvoApi(const QString& pFone, const QString& pMsg, const QString& Arquivo,
                                                FalhaEnvio& falha) const {
    // Reuses enviar and hands its reason out through `falha`. A media message passes an empty
    // message text ({}) and pMsg as the caption.
    ResultadoEntrega r = enviar([&] {
        return Arquivo.isEmpty()
                   ? ApiFonivo1_.EnviarMensagemDeTexto(pFone, pMsg)
                   : ApiFonivo1_.EnviarMensagemDeMidia(ApiFonivo1_.FormatPhoneNumber(pFone), {}, pMsg, Arquivo);
    });
    falha = r.falha;
    return r.idMsg;
}

ResultadoEntrega EntregaEvolution::texto(const QString& fone, const QString& texto) {
    return enviar([&] { return ApiFonivo1_.EnviarMensagemDeTexto(fone, texto); });
}

ResultadoEntrega EntregaEvolution::arquivo(const QString& fone, const QString& legenda, const QString& caminho) {
    return enviar(
        [&] { return ApiFonivo1_.EnviarMensagemDeMidia(ApiFonivo1_.FormatPhoneNumber(fone), {}, legenda, caminho); });
}

ResultadoEntrega EntregaEvolution::imagem(const QString& fone, const QString& legenda, const QByteArray& bytes,
                                          const QString& nomeArquivo) {
    return enviar([&] {
        // The image goes out as a base64 string with the media type "image"; `nomeArquivo` names
        // it for the receiver.
        return ApiFonivo1_.EnviarMensagemDeBase64(fone, legenda, QString::fromLatin1(bytes.toBase64()),
                                                  QStringLiteral("image"), nomeArquivo);
    });
}

ResultadoEntrega EntregaEvolution::localizacao(const QString& fone, const QString& nome, double latitude,
                                               double longitude) {
    return enviar([&] { return ApiFonivo1_.EnviarLocalizacao(fone, nome, QString(), latitude, longitude); });
}

ResultadoEntrega EntregaEvolution::contato(const QString& fone, const QString& nome, const QString& numero) {
    return enviar([&] {
        // The contact's number is formatted once and used as both wuid and phoneNumber; the
        // recipient `fone` goes to the client as stored.
        const std::string completo = ApiFonivo1_.FormatPhoneNumber(numero).toStdString();
        return ApiFonivo1_.EnviarContato(
            fone, Json::array({{{"fullName", nome.toStdString()}, {"wuid", completo}, {"phoneNumber", completo}}}));
    });
}

} // namespace talvora
