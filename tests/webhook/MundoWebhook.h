#pragma once

#include "support/InstalacaoTemporaria.h"
#include "support/ServidorFalso.h"
#include "webhook/ServidorWebhook.h"

#include <QCoreApplication>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace talvora::teste {

// The body of an example event as the server posted it (the files keep the headers beside it).
inline nlohmann::json corpoExemplo(const QString& nome) {
    QFile f(QStringLiteral(EVENTOS_WEBHOOK "/") + nome + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no example " << nome.toStdString();
    return nlohmann::json::parse(f.readAll().toStdString())["body"];
}

inline const QString kSegredo = QStringLiteral("s3gredo-de-teste-0123");

// An embedded installation, a fake Evolution API server for the files, and the listener on a loopback port.
struct MundoWebhook {
    InstalacaoTemporaria inst;
    RegistroAtividade registro;
    ColetorAtividade atividade{registro};
    ServidorFalso evolution;
    std::unique_ptr<ServidorWebhook> servidor;

    explicit MundoWebhook(std::function<void(ConfiguracaoWebhook&)> ajustar = {}) {
        ConfiguracaoWebhook c;
        c.porta = 0;
        c.segredo = kSegredo;
        c.instancias = {{QStringLiteral("wh1"), QStringLiteral("1")}, {QStringLiteral("wh2"), QStringLiteral("2")}};
        if (ajustar)
            ajustar(c);
        servidor = std::make_unique<ServidorWebhook>(c, inst.conexao.config(), QString::fromLatin1(evolution.url()),
                                                     QStringLiteral("tok-123"), OpcoesHttp{}, registro);
        servidor->iniciar();
    }

    httplib::Result postar(const std::string& corpo, const std::string& caminho = {}) {
        httplib::Client c("127.0.0.1", servidor->porta());
        c.set_read_timeout(20, 0);
        return c.Post((caminho.empty() ? "/webhook/" + kSegredo.toStdString() : caminho).c_str(), corpo,
                      "application/json");
    }
    int status(const nlohmann::json& corpo) {
        auto r = postar(corpo.dump());
        return r ? r->status : -1;
    }

    // Activity lines added on the listener's threads reach the collector through the event loop.
    QStringList linhas() {
        QCoreApplication::processEvents();
        return atividade.linhas;
    }
    qint64 contar(const QString& sql) { return inst.valor(sql).toLongLong(); }
    qint64 figura(const char* coluna) {
        return inst
            .valor(QStringLiteral("Select IfNull(Sum(%1), 0) From QN_Principal.QN_Whatsapp_Webhook_Dia")
                       .arg(QLatin1String(coluna)))
            .toLongLong();
    }
};

} // namespace talvora::teste
