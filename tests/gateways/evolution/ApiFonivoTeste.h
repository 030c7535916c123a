#pragma once

#include "gateways/evolution/TApiFonivo.h"
#include "support/ServidorFalso.h"

#include <QFile>
#include <gtest/gtest.h>

namespace talvora::teste {

// The component with its internal routines reachable, pointed at a fake peer as the service configures it.
class ApiFonivoTeste : public TApiFonivo {
public:
    using TApiFonivo::DetectFileType;
    using TApiFonivo::FormatPhoneNumber;
    using TApiFonivo::GetMimeTypeByExtension;

    ApiFonivoTeste() = default;
    ApiFonivoTeste(const ServidorFalso& servidor, TVersionOption versao) {
        setEvolutionApiURL(QString::fromUtf8(servidor.url()));
        setChaveApi(QStringLiteral("chave-da-instancia"));
        setGlobalAPI(QStringLiteral("chave-global"));
        setNomeInstancia(QStringLiteral("loja"));
        setDDDPadrao(QStringLiteral("82"));
        setVersionAPI(versao);
    }
};

} // namespace talvora::teste

namespace talvora::teste {

// A file as the ERP leaves it for sending.
inline void gravarArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// An answer of a real server to a message that was accepted.
inline RespostaFalsa envioAceito(const QByteArray& id) {
    return {201,
            R"({"key":{"remoteJid":"5582991234567@s.whatsapp.net","fromMe":true,"id":")" + id +
                R"("},"message":{"conversation":"Olá"},"messageTimestamp":"1734160000","status":"PENDING"})",
            "application/json", "Created"};
}

// Header lines exactly as the client must send them for a JSON body of `tamanho` bytes.
inline std::vector<std::pair<QByteArray, QByteArray>> cabecalhosJson(const ServidorFalso& s, qsizetype tamanho,
                                                                     const QByteArray& chave = "chave-da-instancia") {
    std::vector<std::pair<QByteArray, QByteArray>> c{{"Host", "127.0.0.1:" + QByteArray::number(s.porta())},
                                                     {"Accept", "*/*"}};
    if (!chave.isEmpty())
        c.emplace_back("apikey", chave);
    c.emplace_back("Content-Type", "application/json");
    c.emplace_back("Content-Length", QByteArray::number(tamanho));
    return c;
}

} // namespace talvora::teste
