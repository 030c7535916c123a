/*
 * Exercises the sandbox's ticket route with the service's TDozevazOri client against an in-process
 * sandbox. SendMessage returns the HTTP status as text, so an accepted message gives "200" and a
 * refusal gives "401" or "404". The printed lines confirm each accepted message and nothing for
 * refused ones.
 */
#include "SandboxEmProcesso.h"
#include "gateways/ticket/TDozevazOri.h"
#include "support/Apoio.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;
using teste::SandboxEmProcesso;

namespace {

// The newline shows up as a space in the printed line, as the expected lines below show.
const QString kTexto = QString::fromUtf8("Olá 😀\nsegunda linha");

TEST(SandboxTicket, AcceptsTheClientsTextAndFileAndPrintsEachMessage) {
    SandboxEmProcesso sandbox;
    teste::AvisosGravados avisos;
    const QString endpoint = sandbox.url(QStringLiteral("/api/messages/send"));
    QTemporaryDir pasta;
    const QString caminho = teste::gravarArquivo(pasta, QStringLiteral("FOTO.JPG"), QByteArray(1234, '\xff'));

    // A fresh client per send; all of them share `avisos`, which must stay empty.
    EXPECT_EQ(TDozevazOri(SandboxEmProcesso::kToken, endpoint, avisos)
                  .SendMessage(QStringLiteral("5582991234567@c.us"), kTexto, {}, {}, false, true),
              QStringLiteral("200"));
    // The file is 1234 bytes under the name FOTO.JPG, and the printed line must keep that name's
    // case and report that size.
    EXPECT_EQ(TDozevazOri(SandboxEmProcesso::kToken, endpoint, avisos)
                  .SendMessageWithAttachment(QStringLiteral("5582991234567@c.us"), kTexto, {}, {}, caminho, true, true),
              QStringLiteral("200"));
    const QStringList linhas = sandbox.linhas();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].endsWith(QString::fromUtf8(" ticket 5582991234567@c.us \"Olá 😀 segunda linha\"")))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(
        QString::fromUtf8(" ticket 5582991234567@c.us \"Olá 😀 segunda linha\" FOTO.JPG (1234 bytes)")))
        << linhas[1].toStdString();
    EXPECT_TRUE(avisos.textos.isEmpty());
}

TEST(SandboxTicket, RefusesAWrongTokenAndAnotherPathWithoutPrinting) {
    SandboxEmProcesso sandbox;
    teste::AvisosGravados avisos;
    const struct {
        const char* token;
        const char* caminho;
        const char* status;
    } casos[] = {{"outro", "/api/messages/send", "401"},
                 {"", "/api/messages/send", "401"},
                 {SandboxEmProcesso::kToken, "/api/messages/sendX", "404"}};
    for (const auto& c : casos) {
        EXPECT_EQ(TDozevazOri(QString::fromUtf8(c.token), sandbox.url(QString::fromUtf8(c.caminho)), avisos)
                      .SendMessage(QStringLiteral("55"), QStringLiteral("x"), {}, {}, false, true),
                  QString::fromUtf8(c.status))
            << c.token << c.caminho;
    }
    EXPECT_TRUE(sandbox.linhas().isEmpty());
}

} // namespace
