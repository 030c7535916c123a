/*
 * Runs the daemon executable as a child process, through the DaemonTest fixture's rodar and a
 * settings file it writes, to test the administration commands end to end: install, parameters,
 * check, status, report, and a start with --stop-when-running. The tests check exit codes and
 * exact output lines. They check that refused parameters store no gateway, the file modes that
 * install gives, which settings file is chosen without --settings, and the single request that
 * check sends to a fake gateway served by ServidorFalso. The token given to parameters must not
 * appear in check's output.
 */
#include "app/DaemonTeste.h"
#include "support/ServidorFalso.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using talvora::teste::DaemonTest;
using talvora::teste::RespostaFalsa;
using talvora::teste::ServidorFalso;

namespace {

// A 94-character key of letters, digits and one blank on a ChaveCrypt line, the length that the
// configuration tests accept.
const QByteArray kChave =
    "ChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n";

struct DaemonAdministracao : DaemonTest {
    // Every test starts with a settings file that holds the key; a test that rewrites the file
    // replaces it.
    void SetUp() override { escreverConfiguracao(kChave); }
    // Installs the embedded data first, recording a failure without stopping if that fails. It
    // then stores a gateway with the given kind and endpoint plus a fixed token, instance and area
    // code, and returns the exit code of parameters.
    int instalarComGateway(const QString& gateway, const QString& endpoint) {
        QByteArray saida;
        if (rodar({QStringLiteral("install")}, &saida) != 0)
            ADD_FAILURE() << saida.toStdString();
        return rodar({QStringLiteral("parameters"), QStringLiteral("--gateway"), gateway, QStringLiteral("--endpoint"),
                      endpoint, QStringLiteral("--token"), QStringLiteral("k-123"), QStringLiteral("--instance"),
                      QStringLiteral("loja"), QStringLiteral("--area-code"), QStringLiteral("82")},
                     &saida);
    }
};

// Each case replaces one valid option's value with a bad one. parameters must exit 1 with the
// error line, and check must then still find no gateway, which shows that nothing was written.
TEST_F(DaemonAdministracao, ParametersRefusesValuesNoGatewayCouldUseAndWritesNothing) {
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    const struct {
        const char* opcao;
        QString valor;
        const char* erro;
    } casos[] = {
        {"--endpoint", QStringLiteral("evolution.loja.example"),
         "Erro: Endereço do gateway inválido: \"evolution.loja.example\" (use um endereço http:// ou https://)"},
        {"--endpoint", QStringLiteral("ftp://evolution.loja.example"), "Erro: Endereço do gateway inválido: \"ftp:"},
        {"--endpoint", QStringLiteral("https://"), "Erro: Endereço do gateway inválido: \"https://\""},
        {"--token", QStringLiteral(""), "Erro: Token vazio: informe a chave da instância"},
        {"--token", QStringLiteral("   "), "Erro: Token vazio: "},
        {"--area-code", QStringLiteral("8 2"), "Erro: DDD inválido: \"8 2\" (só algarismos, como 82)"},
        {"--area-code", QStringLiteral("AL"), "Erro: DDD inválido: \"AL\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao + (" " + c.valor.toStdString()));
        QStringList argumentos{QStringLiteral("parameters"),
                               QStringLiteral("--gateway"),
                               QStringLiteral("2"),
                               QStringLiteral("--endpoint"),
                               QStringLiteral("https://evolution.loja.example"),
                               QStringLiteral("--token"),
                               QStringLiteral("k-123"),
                               QStringLiteral("--instance"),
                               QStringLiteral("loja"),
                               QStringLiteral("--area-code"),
                               QStringLiteral("82")};
        // The value follows its option in the list, so indexOf plus one is the slot to overwrite.
        argumentos[argumentos.indexOf(QLatin1String(c.opcao)) + 1] = c.valor;
        EXPECT_EQ(rodar(argumentos, &saida), 1);
        EXPECT_TRUE(saida.startsWith(c.erro)) << saida.toStdString();
        // check's exit 1 and its Parâmetros line show that the refused call stored no gateway.
        ASSERT_EQ(rodar({QStringLiteral("check")}, &saida), 1);
        EXPECT_TRUE(saida.contains("Parâmetros: FALHA: nenhum gateway configurado")) << saida.toStdString();
    }
}

TEST_F(DaemonAdministracao, InstallKeepsTheDataToItsOwnerAndTheServiceWarnsOfAReadableKey) {
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    const QString dados = pasta.filePath(QStringLiteral("dados"));
    // Owner, group and others; Qt's "user" bits repeat whichever applies to the test's own user.
    const auto modo = [](const QString& caminho) { return int(QFileInfo(caminho).permissions()) & 0x7077; };
    // The data folder allows read, write and search for its owner only; the three database files
    // allow read and write for the owner only.
    EXPECT_EQ(modo(dados), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    for (const char* arquivo : {"QN_Principal.db", "M7_Real.db", "M7_Docs.db"})
        EXPECT_EQ(modo(dados + QLatin1Char('/') + QLatin1String(arquivo)),
                  int(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            << arquivo;

    // The warning names the settings file's path.
    const QByteArray aviso =
        "Aviso: o arquivo de configuração " + settings.toUtf8() + " guarda a ChaveCrypt e outros usuários podem lê-lo";
    const struct {
        const char* caso;
        QByteArray servico;
        QFileDevice::Permissions permissoes;
        bool avisa;
    } casos[] = {
        {"readable by others", kChave, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, true},
        {"owner only", kChave, QFileDevice::ReadOwner | QFileDevice::WriteOwner, false},
        {"readable, but no key in it",
         {},
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther,
         false},
    };
    // Each case rewrites the file and then sets its mode, adding the user bits so the test can
    // still read and rewrite it. The case without a key shows that the warning needs a key in the
    // file, not only a readable mode.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        escreverConfiguracao(c.servico + "VerificarInternet=0\n");
        ASSERT_TRUE(QFile::setPermissions(settings, c.permissoes | QFileDevice::ReadUser | QFileDevice::WriteUser));
        QByteArray erros;
        // The start must succeed in every case; the warning is looked for on standard error only.
        EXPECT_EQ(rodar({QStringLiteral("--stop-when-running")}, &saida, &erros), 0) << erros.toStdString();
        EXPECT_EQ(erros.contains(aviso), c.avisa) << erros.toStdString();
    }
}

// Only the key's first character changes. A euro sign (U+20AC, above 255) stops install with exit
// 1 and a message naming the character and its position, while the two-byte ç (U+00E7) is accepted
// like a plain A.
TEST_F(DaemonAdministracao, AKeyCharacterTheCipherCannotUseIsRefusedAtStart) {
    const QByteArray resto =
        "BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU";
    const struct {
        const char* caso;
        QByteArray primeiro;
        int codigo;
        const char* saida;
    } casos[] = {
        {"a euro sign", "\xE2\x82\xAC", 1,
         "Erro: Configuração inválida: [Servico] ChaveCrypt inválida: o caractere “€” (U+20AC) na posição 1 passa "
         "do código 255."},
        {"a Latin-1 letter works with the cipher", "\xC3\xA7", 0, "Instalação embutida pronta"},
        {"an upper-case letter", "A", 0, "Instalação embutida pronta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The key stays 94 characters in every case, since resto holds 93 and only the first
        // character varies.
        escreverConfiguracao("ChaveCrypt=" + c.primeiro + resto + "\n");
        QByteArray saida;
        EXPECT_EQ(rodar({QStringLiteral("install")}, &saida), c.codigo);
        EXPECT_TRUE(saida.contains(c.saida)) << saida.toStdString();
    }
}

// Without --settings: the variable, else the machine's file, else the user's own; one line says which.
TEST_F(DaemonAdministracao, WithoutSettingsTheChosenFileIsNamedAndRead) {
    // The machine's file comes from VODUDA_TALVORA_SETTINGS_SISTEMA and the user's from
    // XDG_CONFIG_HOME, both pointed into the test's folder.
    const QString sistema = pasta.filePath(QStringLiteral("etc-talvora.ini"));
    const QString configUsuario = pasta.filePath(QStringLiteral("xdg"));
    const QString usuario = configUsuario + QStringLiteral("/voduda-talvora/talvora.ini");
    const QString variavel = pasta.filePath(QStringLiteral("variavel.ini"));
    // Each file holds one unknown key named after its place, so the warning shows which file the
    // daemon read.
    const auto escrever = [](const QString& arquivo, const QByteArray& chaveDesconhecida) {
        QDir().mkpath(QFileInfo(arquivo).path());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\n" + chaveDesconhecida + "=1\n");
    };
    const struct {
        const char* caso;
        bool comSistema, comVariavel;
        QString linha;
        const char* lida;
    } casos[] = {
        {"the machine's file first", true, false, QStringLiteral("Configuração: ") + sistema, "DoSistema"},
        {"the user's file without it", false, false, QStringLiteral("Configuração: ") + usuario, "DoUsuario"},
        {"the variable above both", true, true,
         QStringLiteral("Configuração: %1 (VODUDA_TALVORA_SETTINGS)").arg(variavel), "DaVariavel"},
    };
    // The user's file and the variable's file exist in every case; only the machine's file comes
    // and goes, and the variable is set only in the last case.
    escrever(usuario, "DoUsuario");
    escrever(variavel, "DaVariavel");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(sistema);
        if (c.comSistema)
            escrever(sistema, "DoSistema");
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("VODUDA_TALVORA_SETTINGS_SISTEMA"), sistema);
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), configUsuario);
        // The variable is cleared from the inherited environment first, so a value in the test's
        // own environment cannot change the choice.
        ambiente.remove(QStringLiteral("VODUDA_TALVORA_SETTINGS"));
        if (c.comVariavel)
            ambiente.insert(QStringLiteral("VODUDA_TALVORA_SETTINGS"), variavel);
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(QStringLiteral(TALVORA_DAEMON), {QStringLiteral("status")});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Lines end in LF (Windows writes CR LF).
        const QStringList linhas =
            QString::fromUtf8(p.readAllStandardError().replace("\r\n", "\n")).split(QLatin1Char('\n'));
        ASSERT_FALSE(linhas.isEmpty());
        // The choice is the first line on standard error; when the variable chose the file, the
        // line adds the variable's name in parentheses.
        EXPECT_EQ(linhas.first(), c.linha);
        // The unknown key that only the chosen file holds is reported: that file was read.
        EXPECT_TRUE(linhas.join('\n').contains(QString::fromUtf8(c.lida) + QStringLiteral(": chave desconhecida")))
            << linhas.join('\n').toStdString();
    }
}

// Without XDG_RUNTIME_DIR, the report list command must exit 0 and write nothing at all to
// standard error.
TEST_F(DaemonAdministracao, QtsLineAboutXdgRuntimeDirIsNotOnStandardError) {
    QByteArray saida;
    ASSERT_EQ(rodar({QStringLiteral("install")}, &saida), 0) << saida.toStdString();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess p;
    p.setProcessEnvironment(ambiente);
    // The report commands and the service start the GUI application that used to print it.
    p.start(QStringLiteral(TALVORA_DAEMON),
            {QStringLiteral("--settings"), settings, QStringLiteral("report"), QStringLiteral("list")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

// `check` against fake gateways: the request it makes (nothing that sends or changes), the line and the status.
TEST_F(DaemonAdministracao, CheckAsksTheGatewayWithTheseCredentialsAndSaysWhetherItCanSend) {
    // The fake gateway answers each case once. The kind ("2" or "1") decides the endpoint, the
    // request path and the credential header checked afterwards.
    const struct {
        const char* caso;
        const char* gateway;
        RespostaFalsa resposta;
        int codigo;
        const char* linha;
    } casos[] = {
        {"evolution, connected (1.8 and 2.3 answer alike)",
         "2",
         {200, R"({"instance":{"instanceName":"loja","state":"open"}})"},
         0,
         "Gateway: ok: instância loja conectada ao WhatsApp"},
        {"evolution, instance closed",
         "2",
         {200, R"({"instance":{"instanceName":"loja","state":"close"}})"},
         1,
         "Gateway: FALHA: instância loja não está conectada ao WhatsApp (estado \"close\")"},
        {"evolution, key refused",
         "2",
         {401, R"({"status":401,"error":"Unauthorized","response":{"message":"Unauthorized"}})"},
         1,
         "Gateway: FALHA: a chave (Token) foi recusada: Erro HTTP 401"},
        {"evolution, no such instance",
         "2",
         {404, R"({"status":404,"error":"Not Found","response":{"message":["The \"loja\" instance does not exist"]}})"},
         1,
         "Gateway: FALHA: a instância loja não existe nesse servidor"},
        {"ticket system, token taken",
         "1",
         {405, R"({"error":"Method Not Allowed"})"},
         0,
         "Gateway: ok: o sistema de tickets respondeu HTTP 405 e não recusou o token"},
        {"ticket system, token refused",
         "1",
         {401, R"({"error":"ERR_SESSION_EXPIRED"})"},
         1,
         "Gateway: FALHA: o token foi recusado (HTTP 401)"},
    };
    // For kind "1", any answer but a token refusal counts as reachable: a 405 to the GET gives
    // exit 0, and a 401 gives exit 1.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ServidorFalso gateway;
        gateway.enfileirar(c.resposta);
        const bool evolution = QByteArray(c.gateway) == "2";
        // Kind "2" uses the server's root as the endpoint, and check asks for the instance's
        // connection state under it; kind "1" uses a send path, and check sends a GET to that same
        // path with a Bearer token.
        const QString endpoint = QString::fromUtf8(gateway.url(evolution ? "" : "/api/messages/send"));
        ASSERT_EQ(instalarComGateway(QLatin1String(c.gateway), endpoint), 0);
        QByteArray saida, erros;
        EXPECT_EQ(rodar({QStringLiteral("check")}, &saida, &erros), c.codigo) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QByteArray("Banco de dados: ok: embutido em ") +
                                   pasta.filePath(QStringLiteral("dados")).toUtf8()))
            << saida.toStdString();
        EXPECT_TRUE(saida.contains(c.linha)) << saida.toStdString();
        EXPECT_FALSE(saida.contains("k-123")) << "the token is shown";
        // Exactly one request reaches the fake server, a GET with no body, so check neither sends
        // a message nor changes anything there.
        ASSERT_EQ(gateway.recebidas().size(), 1);
        const auto req = gateway.ultima();
        EXPECT_EQ(req.metodo, "GET");
        EXPECT_EQ(req.alvo, evolution ? "/instance/connectionState/loja" : "/api/messages/send");
        EXPECT_EQ(req.cabecalho(evolution ? "apikey" : "Authorization"), evolution ? "k-123" : "Bearer k-123");
        EXPECT_TRUE(req.corpo.isEmpty());
    }
}

// Before install, check fails at the database step. After install with a gateway on port 1 of the
// local host, the gateway line reports FALHA with the error text.
TEST_F(DaemonAdministracao, CheckNamesTheStepThatFails) {
    QByteArray saida;
    EXPECT_EQ(rodar({QStringLiteral("check")}, &saida), 1);
    EXPECT_TRUE(saida.contains("Banco de dados: FALHA: Instalação embutida não encontrada")) << saida.toStdString();

    const QString endereco = QStringLiteral("http://127.0.0.1:1"); // nobody listens there
    ASSERT_EQ(instalarComGateway(QStringLiteral("2"), endereco), 0);
    EXPECT_EQ(rodar({QStringLiteral("check")}, &saida), 1);
    EXPECT_TRUE(saida.contains("Gateway: FALHA: Erro: ")) << saida.toStdString();
}

} // namespace
