/*
 * Tests TDozevazOri, which sends a message to a ticket endpoint under a bearer token. SendMessage
 * sends it as compact JSON text, and SendMessageWithAttachment sends it as a multipart form with a
 * file. The fixture runs a ServidorFalso whose URL becomes the endpoint, records warning boxes in
 * AvisosGravados and writes files into a temporary folder. Either send returns the status of an
 * answer as text, returns an empty string when the request never completes, and keeps the last
 * failure in ultimaFalha. Only a failed text send shows a warning, and a file that cannot be
 * opened throws before anything is sent.
 */
#include "gateways/ticket/TDozevazOri.h"
#include "support/Apoio.h"
#include "support/ArquivoMutante.h"
#include "support/ServidorFalso.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::AvisosGravados;
using teste::RespostaFalsa;
using teste::ServidorFalso;

namespace {

// Accents, an emoji, a line break and quotes, so the tests see raw UTF-8 bytes next to JSON
// escapes.
const QString kCorpoAcentuado = QString::fromUtf8("Olá, João! Ação confirmada 😀\n\"fim\"");

class TDozevazOriTest : public ::testing::Test {
protected:
    // The endpoint carries a query string, which the tests expect to find unchanged in the request
    // target.
    QString endpoint() const { return QString::fromUtf8(servidor.url("/api/messages/send?conexao=2")); }
    // Each call builds a fresh client that shares the fixture's avisos; the default token gives
    // "Bearer tok-123".
    TDozevazOri cliente(const QString& token = QStringLiteral("tok-123")) {
        return TDozevazOri(token, endpoint(), avisos);
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        return teste::gravarArquivo(pasta, nome, conteudo);
    }
    // The multipart body split at the boundary the client announced in its Content-Type.
    static QByteArray delimitador(const teste::RequisicaoRecebida& r) {
        const QByteArray tipo = r.cabecalho("Content-Type");
        EXPECT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.constData();
        // For "multipart/form-data; boundary=abc" this gives "--abc", the line that opens each
        // part.
        return "--" + tipo.mid(tipo.indexOf('=') + 1);
    }

    ServidorFalso servidor;
    AvisosGravados avisos;
    // Files written here are removed along with the folder when the fixture ends.
    QTemporaryDir pasta;
};

// Empty userId and queueId are left out of the JSON; when given, they sit between body and
// sendSignature as strings. The body's line break and quotes become escapes, non-ASCII characters
// stay as UTF-8 bytes, and no spaces appear anywhere.
TEST_F(TDozevazOriTest, TextGoesAsCompactUtf8JsonWithMembersInOrder) {
    struct Caso {
        QString userId, queueId;
        bool assinatura, fechar;
        QByteArray esperado;
    } casos[] = {
        {{},
         {},
         false,
         true,
         "{\"number\":\"5582991234567@c.us\",\"body\":\"" + QString::fromUtf8("Olá, João! Ação confirmada 😀").toUtf8() +
             "\\n\\\"fim\\\"\",\"sendSignature\":false,\"closeTicket\":true}"},
        {QStringLiteral("7"), QStringLiteral("3"), true, false,
         "{\"number\":\"5582991234567@c.us\",\"body\":\"" + QString::fromUtf8("Olá, João! Ação confirmada 😀").toUtf8() +
             "\\n\\\"fim\\\"\",\"userId\":\"7\",\"queueId\":\"3\",\"sendSignature\":true,\"closeTicket\":false}"},
    };
    for (const auto& c : casos) {
        // Nothing is queued, so the fake server answers with its own 200, which comes back as the
        // text "200".
        EXPECT_EQ(cliente().SendMessage(QStringLiteral("5582991234567@c.us"), kCorpoAcentuado, c.userId, c.queueId,
                                        c.assinatura, c.fechar),
                  QStringLiteral("200"));
        const auto r = servidor.ultima();
        EXPECT_EQ(r.metodo, "POST");
        EXPECT_EQ(r.alvo, "/api/messages/send?conexao=2");
        EXPECT_EQ(r.cabecalho("Content-Type"), "application/json");
        EXPECT_EQ(r.cabecalho("Authorization"), "Bearer tok-123");
        EXPECT_EQ(r.corpo, c.esperado);
    }
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(TDozevazOriTest, FileGoesAsMultipartWithPartHeadersInOrder) {
    // The length is given because the bytes hold a NUL; with a CRLF and a "--" line among them
    // too, they must reach the server untouched.
    const QByteArray bytes("\xff\xd8\xff\x00\r\n--binario", 15);
    const QString caminho = arquivo(QStringLiteral("FOTO.JPG"), bytes);
    EXPECT_EQ(cliente().SendMessageWithAttachment(QStringLiteral("5582991234567@c.us"), kCorpoAcentuado, {}, {},
                                                  caminho, true, true),
              QStringLiteral("200"));
    const auto r = servidor.ultima();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.alvo, "/api/messages/send?conexao=2");
    EXPECT_EQ(r.cabecalho("Authorization"), "Bearer tok-123");
    const QByteArray b = delimitador(r);
    const QByteArray texto = "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    // Parts go number, body, sendSignature, closeTicket, then the file. Empty ids are left out,
    // sendSignature is "true" while closeTicket is "True", and the body ends with the boundary
    // plus "--".
    EXPECT_EQ(r.corpo, b + "\r\nContent-Disposition: form-data; name=\"number\"\r\n" + texto +
                           "5582991234567@c.us\r\n" + b + "\r\nContent-Disposition: form-data; name=\"body\"\r\n" +
                           texto + kCorpoAcentuado.toUtf8() + "\r\n" + b +
                           "\r\nContent-Disposition: form-data; name=\"sendSignature\"\r\n" + texto + "true\r\n" + b +
                           "\r\nContent-Disposition: form-data; name=\"closeTicket\"\r\n" + texto + "True\r\n" + b +
                           "\r\nContent-Disposition: form-data; name=\"medias\"; filename=\"FOTO.JPG\"\r\n"
                           "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
                           bytes + "\r\n" + b + "--\r\n");
}

TEST_F(TDozevazOriTest, FormCarriesIdsAndLowerAndCapitalisedFlags) {
    const QString caminho = arquivo(QStringLiteral("nota.txt"), "x");
    cliente().SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), QStringLiteral("7"),
                                        QStringLiteral("3"), caminho, false, false);
    const auto r = servidor.ultima();
    const QByteArray b = delimitador(r);
    QByteArrayList nomesEValores;
    // Splitting at '\n' keeps the part headers in order; trimmed drops the '\r' that each line
    // still ends with.
    for (const QByteArray& parte : r.corpo.split('\n')) {
        if (parte.startsWith("Content-Disposition"))
            nomesEValores << parte.trimmed();
    }
    EXPECT_EQ(nomesEValores,
              (QByteArrayList{
                  "Content-Disposition: form-data; name=\"number\"", "Content-Disposition: form-data; name=\"body\"",
                  "Content-Disposition: form-data; name=\"userId\"", "Content-Disposition: form-data; name=\"queueId\"",
                  "Content-Disposition: form-data; name=\"sendSignature\"",
                  "Content-Disposition: form-data; name=\"closeTicket\"",
                  "Content-Disposition: form-data; name=\"medias\"; filename=\"nota.txt\""}));
    // Each value must be the whole content of its part, ended by CRLF and the next boundary; with
    // both flags false, sendSignature carries "false" and closeTicket "False".
    EXPECT_TRUE(r.corpo.contains("Transfer-Encoding: 8bit\r\n\r\n7\r\n" + b));
    EXPECT_TRUE(r.corpo.contains("Transfer-Encoding: 8bit\r\n\r\n3\r\n" + b));
    EXPECT_TRUE(r.corpo.contains("Transfer-Encoding: 8bit\r\n\r\nfalse\r\n" + b));
    EXPECT_TRUE(r.corpo.contains("Transfer-Encoding: 8bit\r\n\r\nFalse\r\n" + b));
}

// The type follows only the last extension, in any letter case. jpg and jpeg give image/jpeg, and
// png and gif give their own types. A pdf, a name with no extension, or a .zip after .jpg gives
// application/octet-stream.
TEST_F(TDozevazOriTest, FileContentTypeFollowsTheExtensionInAnyCase) {
    const std::pair<const char*, QByteArray> casos[] = {
        {"FOTO.JPG", "image/jpeg"},
        {"foto.Jpeg", "image/jpeg"},
        {"logo.PNG", "image/png"},
        {"anim.gif", "image/gif"},
        {"boleto.pdf", "application/octet-stream"},
        {"LEIAME", "application/octet-stream"},
        {"foto.jpg.zip", "application/octet-stream"},
    };
    for (const auto& [nome, tipo] : casos) {
        const QString caminho = arquivo(QString::fromUtf8(nome), "conteudo");
        cliente().SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), {}, {}, caminho, true, true);
        // The filename in the part is the file's own name, not its path.
        EXPECT_TRUE(servidor.ultima().corpo.contains(QByteArray("; filename=\"") + nome +
                                                     "\"\r\nContent-Type: " + tipo +
                                                     "\r\nContent-Transfer-Encoding: binary\r\n\r\nconteudo\r\n"))
            << nome;
    }
}

TEST_F(TDozevazOriTest, AnyAnsweredStatusComesBackAsItsCodeAndAFailedTextShowsWhy) {
    const QString caminho = arquivo(QStringLiteral("a.png"), "png");
    // Two answers are queued per status, one for each send; each send has its own client, so each
    // ultimaFalha belongs to one call.
    for (int status : {201, 500}) {
        servidor.enfileirar({status, R"({"error":"ERR_NO_CONNECTION"})"});
        servidor.enfileirar({status, R"({"error":"ERR_NO_CONNECTION"})"});
        TDozevazOri texto = cliente();
        EXPECT_EQ(texto.SendMessage(QStringLiteral("55"), QStringLiteral("b"), {}, {}, false, true),
                  QString::number(status));
        TDozevazOri comArquivo = cliente();
        EXPECT_EQ(comArquivo.SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), {}, {}, caminho, true,
                                                       true),
                  QString::number(status));
        for (const TDozevazOri* c : {&texto, &comArquivo}) {
            // Only 500 sets ultimaFalha; a 201 counts as success even though its body reports an
            // error.
            EXPECT_EQ(c->ultimaFalha().has_value(), status == 500) << status;
            if (c->ultimaFalha()) {
                EXPECT_EQ(c->ultimaFalha()->status(), 500);
                EXPECT_TRUE(c->ultimaFalha()->mensagem().contains(QStringLiteral("ERR_NO_CONNECTION")));
            }
        }
    }
    // The text that was refused says so, as any failed text does; the file fails silently.
    EXPECT_EQ(avisos.textos, QStringList{QStringLiteral(R"(Erro ao enviar mensagem: HTTP 500 Internal Server Error: )"
                                                        R"({"error":"ERR_NO_CONNECTION"})")});
}

// Port 1 on loopback is expected to refuse the connection. The text send returns an empty string,
// shows one error warning without the token, and keeps a transport failure.
TEST_F(TDozevazOriTest, RequestThatDoesNotCompleteShowsABoxOnlyForText) {
    const QString caminho = arquivo(QStringLiteral("a.png"), "png");
    TDozevazOri recusado(QStringLiteral("tok"), QStringLiteral("http://127.0.0.1:1/api"), avisos);
    EXPECT_EQ(recusado.SendMessage(QStringLiteral("55"), QStringLiteral("b"), {}, {}, false, true), QString());
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(avisos.textos[0].startsWith(QStringLiteral("Erro ao enviar mensagem: ")))
        << avisos.textos[0].toStdString();
    EXPECT_FALSE(avisos.textos[0].contains(QStringLiteral("tok")));
    EXPECT_EQ(avisos.icones[0], Avisos::Icone::Erro);
    ASSERT_TRUE(recusado.ultimaFalha().has_value());
    EXPECT_TRUE(recusado.ultimaFalha()->transporte());

    EXPECT_EQ(
        recusado.SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), {}, {}, caminho, true, true),
        QString());
    // The file send fails silently: no new warning appears, yet ultimaFalha is set.
    EXPECT_EQ(avisos.textos.size(), 1);
    EXPECT_TRUE(recusado.ultimaFalha().has_value());

    // An empty endpoint also fails the text send, which adds the second warning.
    TDozevazOri semEndereco(QStringLiteral("tok"), {}, avisos);
    EXPECT_EQ(semEndereco.SendMessage(QStringLiteral("55"), QStringLiteral("b"), {}, {}, false, true), QString());
    EXPECT_EQ(avisos.textos.size(), 2);
}

TEST_F(TDozevazOriTest, SilentServerEndsInTheTimeOutInsteadOfBlockingForever) {
    // The answer is held back for a minute. With one second allowed without progress, the send
    // ends as a time-out, returning an empty string and showing one warning.
    servidor.enfileirar({200, "{}", "application/json", {}, 60000, false});
    OpcoesHttp opcoes;
    opcoes.semProgressoSegundos = 1;
    TDozevazOri c(QStringLiteral("tok"), endpoint(), avisos, opcoes);
    EXPECT_EQ(c.SendMessage(QStringLiteral("55"), QStringLiteral("b"), {}, {}, false, true), QString());
    EXPECT_EQ(avisos.textos.size(), 1);
    ASSERT_TRUE(c.ultimaFalha().has_value());
    EXPECT_TRUE(c.ultimaFalha()->tempoEsgotado());
}

// The form declares the file's length as it was opened: a file that changes meanwhile fails the send
// (silently, as any failed file) before the server has all of it.
TEST_F(TDozevazOriTest, AFileThatChangesWhileItIsSentFailsBeforeTheServerHasAllOfIt) {
    const QString video = teste::gravarArquivoGrande(pasta, QStringLiteral("video.mp4"));
    teste::mudarDuranteOEnvio(servidor, video, teste::Mudanca::Cresce);
    TDozevazOri c = cliente();
    EXPECT_EQ(c.SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), {}, {}, video, true, true),
              QString());
    ASSERT_TRUE(c.ultimaFalha().has_value());
    EXPECT_EQ(c.ultimaFalha()->mensagem(), QStringLiteral("O arquivo %1 mudou durante o envio").arg(video));
    EXPECT_TRUE(avisos.textos.isEmpty());
    // aguardar must succeed before ultima is read; the body recorded is shorter than the
    // Content-Length declared.
    ASSERT_TRUE(servidor.aguardar(1));
    const auto r = servidor.ultima();
    EXPECT_LT(r.corpo.size(), r.cabecalho("Content-Length").toLongLong());
}

TEST_F(TDozevazOriTest, UnopenableFilePropagatesAndNothingIsSent) {
    // A file that cannot be opened throws Erro instead of returning an empty string, and neither a
    // request nor a warning follows.
    EXPECT_THROW(cliente().SendMessageWithAttachment(QStringLiteral("55"), QStringLiteral("b"), {}, {},
                                                     pasta.filePath(QStringLiteral("sumiu.pdf")), true, true),
                 Erro);
    EXPECT_TRUE(servidor.recebidas().isEmpty());
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST_F(TDozevazOriTest, EmptyTokenStillSendsTheBearerWord) {
    cliente(QString()).SendMessage(QStringLiteral("55"), QStringLiteral("b"), {}, {}, false, true);
    // Checked in the raw request, so the space after "Bearer" is seen exactly.
    EXPECT_TRUE(servidor.ultima().bruto.contains("\r\nAuthorization: Bearer \r\n"));
}

} // namespace
