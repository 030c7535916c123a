#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace talvora {

// The [Webhook] settings: where the listener for the Evolution API's events answers and how it bounds its work.
struct ConfiguracaoWebhook {
    std::optional<int> porta; // none: no listener
    QString endereco = QStringLiteral("127.0.0.1");
    // The last part of the path the events are posted to (/webhook/<Segredo>): a generation-1 server can send no
    // header of its own, so the secret travels in the path. Never logged nor shown.
    QString segredo;
    QMap<QString, QString> instancias; // instance name -> ID_Sessao
    QString certificado;               // PEM; with chavePrivada: HTTPS
    QString chavePrivada;
    qint64 limiteBytes = 64LL * 1024 * 1024; // a larger body is refused with 413 (media may come inline)
    int tempoLeituraSegundos = 30;           // a request still arriving after this is cut
    int maxConexoes = 8;                     // requests served at once
    int limiteBuscaMidiaSegundos = 240;      // failing media fetches after this store the row without content

    static constexpr int kSegredoMinimo = 16;

    bool ativo() const { return porta.has_value(); }
    bool https() const { return !certificado.isEmpty() && !chavePrivada.isEmpty(); }

    // "loja=1, filial=4" -> {loja: 1, filial: 4}; throws Erro naming the part that is not name=session.
    static QMap<QString, QString> lerInstancias(const QString& texto);
    // Throws Erro when a port is set without a secret of kSegredoMinimo characters, or with only one of the
    // certificate and its key.
    void conferir() const;
};

} // namespace talvora
