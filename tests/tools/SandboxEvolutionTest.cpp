#include "SandboxEmProcesso.h"
#include "http/ClienteHttp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace talvora;
using teste::SandboxEmProcesso;
using Json = nlohmann::json;

namespace {

class SandboxEvolution : public ::testing::Test {
protected:
    RespostaHttp post(const QString& caminho, const QByteArray& corpo,
                      const QByteArray& chave = SandboxEmProcesso::kChave) {
        RequisicaoHttp r;
        r.metodo = "POST";
        r.url = sandbox.url(caminho);
        r.cabecalhos = {{"Content-Type", "application/json"}, {"apikey", chave}};
        r.definirCorpo(corpo);
        return ClienteHttp().executar(r);
    }
    static Json json(const RespostaHttp& r) { return Json::parse(r.corpo.toStdString()); }

    SandboxEmProcesso sandbox;
};

TEST_F(SandboxEvolution, VersionProbeNeedsNoKeyAndReportsGenerationTwo) {
    RequisicaoHttp r;
    r.url = sandbox.url(QStringLiteral("/"));
    const RespostaHttp resposta = ClienteHttp().executar(r);
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(json(resposta)["version"], "2.3.6");
    EXPECT_EQ(json(resposta)["message"], "Welcome to the Evolution API, it is working!");
}

TEST_F(SandboxEvolution, TextIsAcceptedWithAFreshIdAndPrinted) {
    const QByteArray corpo = QString::fromUtf8(R"({"number":"5582991234567","text":"Olá 😀","delay":1200})").toUtf8();
    const RespostaHttp a = post(QStringLiteral("/message/sendText/loja"), corpo);
    const RespostaHttp b = post(QStringLiteral("/message/sendText/loja"), corpo);
    ASSERT_EQ(a.status, 201);
    ASSERT_EQ(b.status, 201);
    EXPECT_EQ(json(a)["key"]["remoteJid"], "5582991234567@s.whatsapp.net");
    EXPECT_EQ(json(a)["key"]["fromMe"], true);
    EXPECT_EQ(json(a)["status"], "PENDING");
    const std::string id = json(a)["key"]["id"];
    EXPECT_EQ(id.rfind("3EB0", 0), 0u) << id;
    EXPECT_NE(id, json(b)["key"]["id"].get<std::string>());
    ASSERT_EQ(sandbox.linhas().size(), 2);
    EXPECT_TRUE(sandbox.linhas()[0].endsWith(QString::fromUtf8(" evolution 5582991234567 \"Olá 😀\"")))
        << sandbox.linhas()[0].toStdString();
}

TEST_F(SandboxEvolution, MediaAndAudioArePrintedWithTheDecodedSize) {
    const QByteArray media = QByteArray(3001, '\x01').toBase64();
    const RespostaHttp m = post(QStringLiteral("/message/sendMedia/loja"),
                                R"({"number":"5582991234567","mediatype":"document","mimetype":"application/pdf",)"
                                R"("caption":"Boleto","fileName":"boleto.pdf","media":")" +
                                    media + "\"}");
    EXPECT_EQ(m.status, 201);
    EXPECT_FALSE(json(m)["key"]["id"].get<std::string>().empty());
    const RespostaHttp a = post(QStringLiteral("/message/sendWhatsAppAudio/loja"),
                                R"({"number":"5582991234567","audio":")" + media + "\"}");
    EXPECT_EQ(a.status, 201);
    const QStringList linhas = sandbox.linhas();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" evolution 5582991234567 \"Boleto\" boleto.pdf (3001 bytes)")))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" evolution 5582991234567 \"\" audio (3001 bytes)")))
        << linhas[1].toStdString();
}

TEST_F(SandboxEvolution, NumberCheckAnswersOneEntryPerNumber) {
    const RespostaHttp r =
        post(QStringLiteral("/chat/whatsappNumbers/loja"), R"({"numbers":["5582991234567","5511"]})");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json(r),
              Json::parse(R"([{"jid":"5582991234567@s.whatsapp.net","exists":true,"number":"5582991234567","name":""},)"
                          R"({"jid":"5511@s.whatsapp.net","exists":true,"number":"5511","name":""}])"));
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

TEST_F(SandboxEvolution, WrongOrMissingKeyIsRefusedOnEveryRoute) {
    for (const char* caminho : {"/message/sendText/loja", "/message/sendMedia/loja", "/message/sendWhatsAppAudio/loja",
                                "/chat/whatsappNumbers/loja"}) {
        for (const QByteArray& chave : {QByteArray("outra"), QByteArray()}) {
            const RespostaHttp r = post(QString::fromUtf8(caminho), R"({"number":"55","text":"x"})", chave);
            EXPECT_EQ(r.status, 401) << caminho;
            EXPECT_EQ(r.corpo, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})");
        }
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

TEST_F(SandboxEvolution, MalformedBodiesGetTheServersBadRequest) {
    const struct {
        const char* caminho;
        QByteArray corpo;
        const char* mensagem;
    } casos[] = {
        {"/message/sendText/loja", R"({"number":"55"})", R"([["instance requires property \"text\""]])"},
        {"/message/sendText/loja", R"({"number":"55","text":7})", R"([["instance.text is not of a type(s) string"]])"},
        {"/message/sendText/loja", "not json", R"(["request body is not a JSON object"])"},
        {"/message/sendMedia/loja", R"({"number":"55","mediatype":"image","media":"data:image/png;base64,AAAA"})",
         R"(["media must be a url or base64"])"},
        {"/chat/whatsappNumbers/loja", R"({"numbers":"55"})", R"([["instance.numbers is not of a type(s) array"]])"},
    };
    for (const auto& c : casos) {
        const RespostaHttp r = post(QString::fromUtf8(c.caminho), c.corpo);
        EXPECT_EQ(r.status, 400) << c.corpo.constData();
        EXPECT_EQ(json(r), Json::parse(std::string(R"({"status":400,"error":"Bad Request","response":{"message":)") +
                                       c.mensagem + "}}"))
            << c.corpo.constData();
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

} // namespace
