/*
 * Runs the real service program as a child process for each `webhook` command and checks both
 * sides of the exchange: the requests the fake Evolution API server recorded and the text the
 * program printed. The fixture writes a fresh settings file with `configurar`, then `instalar`
 * runs `install` and, when given an endpoint, `parameters`, and `rodar` captures both output
 * streams of one command. The fake server hands out its queued answers in order, so each case
 * queues exactly the replies the command is expected to ask for. Every case also checks that
 * neither the webhook secret nor the API token reaches the printed output.
 */
#include "support/ServidorFalso.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using talvora::teste::RespostaFalsa;
using talvora::teste::ServidorFalso;

namespace {

// The webhook secret; it is longer than the 16-character minimum that the "segredo curto" case
// checks. Tests search the output for it to prove it was masked.
const QByteArray kSegredo = "s3gredo-do-webhook-42";
// The event list that both server generations must receive in the body of `webhook set`.
const QByteArray kEventos = R"(["MESSAGES_UPSERT","MESSAGES_UPDATE","SEND_MESSAGE","CONNECTION_UPDATE"])";

// The server's answer to the root GET. Its "version" field picks the request shape: 2.3.6 gets the
// nested "webhook" object and 1.8.6 the flat fields, as the cases below expect.
RespostaFalsa versao(const char* v) {
    return {200, R"({"status":200,"message":"Welcome to the Evolution API, it is working!","version":")" +
                     QByteArray(v) + R"("})"};
}

// `webhook set|show` of the real service program against a fake Evolution API server that records every byte.
struct DaemonWebhook : ::testing::Test {
    QTemporaryDir pasta;
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));
    ServidorFalso evolution;
    QByteArray saida, erros;

    // Rewrites the whole file on each call, so the [Webhook] section given here replaces any
    // earlier one. The Banco paths stay inside the temporary folder, so each fixture has its own
    // data and key.
    void configurar(const QByteArray& webhook) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n[Banco]\nPastaDados=" +
                pasta.filePath("dados").toUtf8() + "\nArquivoChave=" + pasta.filePath("chave").toUtf8() +
                "\n[Webhook]\n" + webhook);
    }
    // install, and the parameters row pointing at `endpoint` unless it is empty.
    void instalar(const QByteArray& endpoint) {
        // The secret is written before install. Cases that need another [Webhook] section call
        // `configurar` again afterwards.
        configurar("Segredo=" + kSegredo + "\n");
        ASSERT_EQ(rodar({QStringLiteral("install")}), 0) << erros.toStdString();
        // Gateway 2 with token k-123 and instance loja: the token is the apikey that `cabecalhos`
        // expects, and the instance names the paths, such as /webhook/set/loja.
        if (!endpoint.isEmpty()) {
            ASSERT_EQ(rodar({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                             QStringLiteral("--endpoint"), QString::fromUtf8(endpoint), QStringLiteral("--token"),
                             QStringLiteral("k-123"), QStringLiteral("--instance"), QStringLiteral("loja"),
                             QStringLiteral("--area-code"), QStringLiteral("82")}),
                      0)
                << erros.toStdString();
        }
    }
    // Both streams are captured apart and replace the previous run's, so each assertion sees only
    // the last command.
    int rodar(const QStringList& argumentos) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + argumentos);
        p.waitForFinished(30000);
        // Lines end in LF (Windows writes CR LF).
        saida = p.readAllStandardOutput().replace("\r\n", "\n");
        erros = p.readAllStandardError().replace("\r\n", "\n");
        return p.exitCode();
    }
    // The exact headers, in order, that each request must carry. With a body size it adds the JSON
    // type and the length: cabecalhos(42) ends with Content-Length 42. Comparing the whole vector
    // also proves that no extra header, such as one carrying the secret, was sent.
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos(qsizetype tamanho = -1) const {
        std::vector<std::pair<QByteArray, QByteArray>> c{
            {"Host", "127.0.0.1:" + QByteArray::number(evolution.porta())}, {"Accept", "*/*"}, {"apikey", "k-123"}};
        if (tamanho >= 0) {
            c.emplace_back("Content-Type", "application/json");
            c.emplace_back("Content-Length", QByteArray::number(tamanho));
        }
        return c;
    }
};

TEST_F(DaemonWebhook, SetSendsTheBodyOfTheServersGenerationAndPrintsNoSecret) {
    struct Caso {
        const char* versao;
        QStringList extras;
        QByteArray alvo;
        QByteArray corpo;
    };
    const QByteArray url = "https://talvora.loja.exemplo:8443/eventos/webhook/" + kSegredo;
    const Caso casos[] = {
        {"2.3.6",
         {},
         "/webhook/set/loja",
         R"({"webhook":{"enabled":true,"url":")" + url + R"(","byEvents":false,"base64":true,"events":)" + kEventos +
             "}}"},
        {"1.8.6",
         {QStringLiteral("--instance"), QStringLiteral("filial 2")},
         "/webhook/set/filial%202",
         R"({"enabled":true,"url":")" + url + R"(","webhook_by_events":false,"webhook_base64":true,"events":)" +
             kEventos + "}"},
    };
    instalar(evolution.url());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        // Counts the earlier requests so that each case looks only at its own two.
        const int antes = evolution.recebidas().size();
        // One version probe, then one set reply; the queue order must match the order in which the
        // service sends them.
        evolution.enfileirar(versao(c.versao));
        evolution.enfileirar({201, R"({"webhook":{"instanceName":"loja"}})"});
        ASSERT_EQ(rodar(QStringList{QStringLiteral("webhook"), QStringLiteral("set"), QStringLiteral("--url"),
                                    QStringLiteral("https://talvora.loja.exemplo:8443/eventos/")} +
                        c.extras),
                  0)
            << erros.toStdString();
        const auto r = evolution.recebidas().mid(antes);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].metodo, "GET");
        EXPECT_EQ(r[0].alvo, "/");
        EXPECT_EQ(r[0].cabecalhos, cabecalhos());
        EXPECT_EQ(r[1].metodo, "POST");
        // A space in the instance name is percent-encoded in the path: "filial 2" becomes
        // filial%202.
        EXPECT_EQ(r[1].alvo, c.alvo);
        EXPECT_EQ(r[1].corpo, c.corpo);
        // Content-Length must equal the exact body size, so any byte added to or missing from the
        // body also fails here.
        EXPECT_EQ(r[1].cabecalhos, cabecalhos(c.corpo.size()));
        EXPECT_TRUE(saida.contains("URL: https://talvora.loja.exemplo:8443/eventos/webhook/********"))
            << saida.toStdString();
        EXPECT_FALSE((saida + erros).contains(kSegredo));
        EXPECT_FALSE((saida + erros).contains("k-123"));
    }
}

TEST_F(DaemonWebhook, ShowPrintsWhatTheServerKeepsWithTheSecretMasked) {
    instalar(evolution.url());
    // The stored URL carries our secret after /webhook/. `show` must print it masked while keeping
    // the rest of the URL.
    evolution.enfileirar(
        {200,
         R"({"id":"cm1","url":"http://10.0.0.5:8085/webhook/)" + kSegredo +
             R"(","headers":{},"enabled":true,"events":["MESSAGES_UPSERT"],"webhookByEvents":false,"webhookBase64":true})"});
    ASSERT_EQ(rodar({QStringLiteral("webhook"), QStringLiteral("show")}), 0) << erros.toStdString();
    EXPECT_EQ(saida, "Webhook da instância loja:\nURL: http://10.0.0.5:8085/webhook/********\nAtivo: sim\n"
                     "Eventos: MESSAGES_UPSERT\nUm endereço por evento: não\nMídia em base64: sim\n");
    EXPECT_EQ(evolution.ultima().alvo, "/webhook/find/loja");
    EXPECT_EQ(evolution.ultima().cabecalhos, cabecalhos());

    // Another secret than ours (set by someone else) is masked too.
    evolution.enfileirar({200, R"({"enabled":true,"url":"http://10.0.0.5/webhook/outro-segredo?x=1","events":[]})"});
    ASSERT_EQ(rodar({QStringLiteral("webhook"), QStringLiteral("show")}), 0);
    EXPECT_TRUE(saida.contains("URL: http://10.0.0.5/webhook/********?x=1\n")) << saida.toStdString();

    // A body of null means no webhook is set; the command still exits 0, with a single explanatory
    // line.
    evolution.enfileirar({200, "null"});
    ASSERT_EQ(rodar({QStringLiteral("webhook"), QStringLiteral("show")}), 0);
    EXPECT_EQ(saida, "A instância loja não tem webhook configurado.\n");
}

TEST_F(DaemonWebhook, EachProblemGetsItsReasonAndExitStatus) {
    struct Caso {
        const char* nome;
        QByteArray webhook; // the [Webhook] section
        bool parametros;    // a parameters row exists
        bool servidorFora;  // the endpoint is a closed port
        QList<RespostaFalsa> respostas;
        QStringList argumentos;
        int saida;
        QByteArray erro;
    };
    const QStringList set{QStringLiteral("webhook"), QStringLiteral("set"), QStringLiteral("--url"),
                          QStringLiteral("http://192.168.0.10:8085")};
    const auto comUrl = [](const char* url) {
        return QStringList{QStringLiteral("webhook"), QStringLiteral("set"), QStringLiteral("--url"),
                           QString::fromUtf8(url)};
    };
    // Exit codes by cause, as the table sets them: 2 for usage or settings errors, 3 for no
    // parameters row, 4 for an unreachable server, 5 for a refused key, and 1 for another server
    // error, whose message is passed through.
    const Caso casos[] = {
        {"sem esquema http",
         "Segredo=" + kSegredo,
         true,
         false,
         {},
         comUrl("ftp://192.168.0.10/x"),
         2,
         "URL inválida: \"ftp://192.168.0.10/x\""},
        {"com consulta", "Segredo=" + kSegredo, true, false, {}, comUrl("http://h/?a=1"), 2, "URL inválida"},
        {"sem host", "Segredo=" + kSegredo, true, false, {}, comUrl("http:///x"), 2, "URL inválida"},
        {"sem --url",
         "Segredo=" + kSegredo,
         true,
         false,
         {},
         {QStringLiteral("webhook"), QStringLiteral("set")},
         2,
         "Informe --url"},
        {"sem segredo", "", true, false, {}, set, 2, "Defina [Webhook] Segredo"},
        {"segredo curto", "Segredo=curto-demais", true, false, {}, set, 2, "16 caracteres ou mais"},
        {"sem parametros", "Segredo=" + kSegredo, false, false, {}, set, 3, "Parâmetros do serviço não encontrados"},
        {"servidor inacessivel", "Segredo=" + kSegredo, true, true, {}, set, 4, "Não foi possível saber a versão"},
        {"chave recusada",
         "Segredo=" + kSegredo,
         true,
         false,
         {versao("2.3.6"), {401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"}},
         set,
         5,
         "recusou a chave (Token dos parâmetros) da instância loja: HTTP 401"},
        {"instancia inexistente",
         "Segredo=" + kSegredo,
         true,
         false,
         {versao("2.3.6"),
          {404,
           R"({"status":404,"error":"Not Found","response":{"message":["The \"loja\" instance does not exist"]}})"}},
         set,
         1,
         "The \\\"loja\\\" instance does not exist"},
        {"show com chave recusada",
         "",
         true,
         false,
         {{401, R"({"status":401})"}},
         {QStringLiteral("webhook"), QStringLiteral("show")},
         5,
         "HTTP 401"},
        {"show inacessivel",
         "",
         true,
         true,
         {},
         {QStringLiteral("webhook"), QStringLiteral("show")},
         4,
         "Evolution API inacessível em http://127.0.0.1:1"},
        {"acao desconhecida",
         "",
         true,
         false,
         {},
         {QStringLiteral("webhook"), QStringLiteral("del")},
         2,
         "Uso: webhook set"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Swapping in a fresh temporary folder gives each case its own settings and database.
        // `settings` must be recomputed because it was derived from the old folder.
        QTemporaryDir outra;
        pasta.swap(outra);
        settings = pasta.filePath(QStringLiteral("talvora.ini"));
        ServidorFalso servidor;
        // Port 1 on loopback acts as the closed endpoint. Without a parameters row the endpoint is
        // empty, so `instalar` skips `parameters`.
        instalar(c.parametros ? (c.servidorFora ? QByteArray("http://127.0.0.1:1") : servidor.url()) : QByteArray());
        // Replaces the secret that `instalar` wrote with the case's own section, which may lack a
        // secret or hold a short one.
        configurar(c.webhook + "\n");
        for (const RespostaFalsa& r : c.respostas)
            servidor.enfileirar(r);
        EXPECT_EQ(rodar(c.argumentos), c.saida) << erros.toStdString();
        EXPECT_TRUE(erros.contains(c.erro)) << erros.toStdString();
        EXPECT_FALSE(erros.contains(kSegredo));
        // Requests received must equal replies queued. A case that fails on its input (bad URL, no
        // secret, no --url) must not contact the server at all. The 401 cases make only the calls
        // their replies answer.
        EXPECT_EQ(servidor.recebidas().size(), c.respostas.size());
    }
}

} // namespace
