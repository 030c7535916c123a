/*
 * Delivers through a new ticket client built for each send, reading the current Endpoint and
 * Token. Enviar_MensagemSaw throws on any answer that is not 2xx. The arquivo method turns that
 * throw into a reason. Texto, imagem, localizacao and contato all pass through arquivo, with an
 * image first written to a temporary file.
 */
#include "delivery/EntregaTicket.h"

#include "gateways/ticket/TDozevazOri.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace talvora {

int EntregaTicket::Enviar_MensagemSaw(const QString& pIDUsuario, const QString& pIDFila, const QString& pFone,
                                      const QString& pMsg, const QString& Arquivo) const {
    // Endpoint_ and Token_ are references, so each send uses whatever values the service holds at
    // that moment.
    TDozevazOri cliente(Token_, Endpoint_, avisos_, opcoesHttp_);
    const QString codigo =
        Arquivo.isEmpty() ? cliente.SendMessage(pFone, pMsg, pIDUsuario, pIDFila, false, true)
                          : cliente.SendMessageWithAttachment(pFone, pMsg, pIDUsuario, pIDFila, Arquivo, true, true);
    // Only a 2xx answer delivered the message: an error status must fail the row, not count as sent.
    if (const auto& falha = cliente.ultimaFalha())
        throw ErroEnvio(classificarFalhaEnvio(*falha));
    // The status text becomes a number; a text that is not numeric gives 0.
    return codigo.toInt();
}

ResultadoEntrega EntregaTicket::arquivo(const QString& fone, const QString& legenda, const QString& caminho) {
    ResultadoEntrega r;
    try {
        r.codigo = QString::number(Enviar_MensagemSaw(QString(), QString(), fone, legenda, caminho));
    } catch (const ErroEnvio& e) {
        r.falha = e.falha();
    } catch (const Erro& e) {
        r.falha.motivo = e.mensagem();
    }
    return r;
}

ResultadoEntrega EntregaTicket::texto(const QString& fone, const QString& texto) {
    // An empty path makes Enviar_MensagemSaw send plain text instead of an attachment.
    return arquivo(fone, texto, {});
}

ResultadoEntrega EntregaTicket::imagem(const QString& fone, const QString& legenda, const QByteArray& bytes,
                                       const QString& nomeArquivo) {
    // The ticket system takes files from disk only: the image lives in a private folder for the send.
    QTemporaryDir pasta;
    // Only the file-name part of `nomeArquivo` is kept, so "../x.png" is written as x.png inside
    // the temporary folder.
    QFile arquivoTemporario(pasta.filePath(QFileInfo(nomeArquivo).fileName()));
    // A folder that could not be made, a file that would not open or a short write gives a failure
    // reason instead of a send.
    if (!pasta.isValid() || !arquivoTemporario.open(QIODevice::WriteOnly) ||
        arquivoTemporario.write(bytes) != bytes.size()) {
        ResultadoEntrega r;
        r.falha.motivo =
            QStringLiteral("não foi possível gravar a imagem para envio: %1").arg(arquivoTemporario.errorString());
        return r;
    }
    // Closing writes the bytes to disk before the client reads the file. The folder and its file
    // are removed when `pasta` goes out of scope, after the send.
    arquivoTemporario.close();
    return arquivo(fone, legenda, arquivoTemporario.fileName());
}

ResultadoEntrega EntregaTicket::localizacao(const QString& fone, const QString&, double latitude, double longitude) {
    // The text uses up to 15 significant digits, so -23.5505199 stays whole in "-23.5505199,
    // -46.6333094"; the place name is dropped.
    return texto(fone,
                 QStringLiteral("%1, %2").arg(QString::number(latitude, 'g', 15), QString::number(longitude, 'g', 15)));
}

ResultadoEntrega EntregaTicket::contato(const QString& fone, const QString& nome, const QString& numero) {
    // Becomes a text such as "Ana: 123", with the number as given and not reformatted.
    return texto(fone, QStringLiteral("%1: %2").arg(nome, numero));
}

} // namespace talvora
