/*
 * Checks Configuracao::ler against settings files written into temporary folders. It covers
 * warnings for unknown keys and sections with the nearest suggestion, names that match whatever
 * their case, quoting that keeps blanks in values, the cipher key's length, UTF-8 decoding with
 * the line of a bad byte, and the ranges of the answer limit, sync level and webhook settings.
 * Each table test writes one file per case and expects either a read with given values or an Erro
 * whose message holds a given part.
 */
#include "app/Configuracao.h"
#include "comum/Erro.h"
#include "db/Conexao.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// A settings file holding `conteudo` in `pasta`; its path.
QString arquivoConfiguracao(const QTemporaryDir& pasta, const QByteArray& conteudo) {
    // Every case writes the same name in its own folder, so files never mix between cases.
    const QString caminho = pasta.filePath(QStringLiteral("talvora.ini"));
    QFile f(caminho);
    // If the file cannot be opened, the test fails but the path is still returned, so the read
    // that follows also reports its own error.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
}

// 94 characters: 93 and the blank.
const QByteArray kChave93 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU";

// Each case is a settings file on disk read as the service reads it: the activity lines it gives, or the
// error that refuses it, and the key as the cipher will get it.
TEST(ConfiguracaoTest, SettingsFilesExplainThemselves) {
    // A case either reads, and then its warnings and key must match exactly, or is refused, and
    // then the error text must contain erro.
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        QStringList avisos;
        QString erro; // part of the refusal; empty: read
        QString chave;
    } casos[] = {
        {"a slip in a key",
         "[Servico]\nIntervalFilaMs=500\n",
         {QStringLiteral("IntervalFilaMs: chave desconhecida; quis dizer IntervaloFilaMs?")},
         {},
         {}},
        {"names without case are known",
         "[servico]\r\nintervalofilams=500\r\n[HTTP]\r\narquivoca=/ca.pem\r\n",
         {},
         {},
         {}},
        {"a key of another section",
         "[Servico]\nPastaDados=/dados\n",
         {QStringLiteral("PastaDados: chave desconhecida; quis dizer [Banco] PastaDados?")},
         {},
         {}},
        {"a slip in a section: its keys are not listed one by one",
         "[Servicos]\nChaveCrypt=x\nFiltrarID=2\n",
         {QStringLiteral("[Servicos]: seção desconhecida; quis dizer [Servico]?")},
         {},
         {}},
        {"nothing near enough",
         "[Servico]\nVolume=80\n[Extra]\nA=1\n",
         {QStringLiteral("Volume: chave desconhecida"), QStringLiteral("[Extra]: seção desconhecida")},
         {},
         {}},
        {"client aliases take any key", "[ConnectTo]\nsqlhost=DBMSSOCN,10.0.0.5,1433\n", {}, {}, {}},
        {"a blank at either end kept between quotes",
         "[Servico]\nChaveCrypt=\" " + kChave93 + "\"\n",
         {},
         {},
         QStringLiteral(" ") + QString::fromLatin1(kChave93)},
        {"unquoted, the trailing blank is lost",
         "[Servico]\nChaveCrypt=" + kChave93 + " \n",
         {},
         QStringLiteral("ChaveCrypt tem 93 caracteres; a chave tem 94"),
         {}},
        {"a key too long",
         "[Servico]\nChaveCrypt=" + kChave93 + "XYZ\n",
         {},
         QStringLiteral("ChaveCrypt tem 96 caracteres"),
         {}},
        {"no key: values used as stored", "[Servico]\nChaveCrypt=\n", {}, {}, {}},
        {"bytes that are not UTF-8",
         "[Servico]\nUrlTypeBot=http://a\nEnderecoTesteInternet=s\xe3o.exemplo\n",
         {},
         QStringLiteral("talvora.ini, linha 3: o texto não está em UTF-8"),
         {}},
        {"a cut sequence at the end of a line", "[Banco]\nPastaDados=/d\xc3\n", {}, QStringLiteral("linha 2"), {}},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf[Banco]\nPastaDados=/dados/ção\n", {}, {}, {}},
    };
    // SCOPED_TRACE attaches the case's name to any failure inside the loop body. Each case gets a
    // fresh folder, which is removed when it goes out of scope.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString caminho = arquivoConfiguracao(pasta, c.arquivo);
        try {
            // Warnings are compared whole and in order, so an extra warning or a different order
            // fails the case.
            const Configuracao config = Configuracao::ler(caminho);
            EXPECT_TRUE(c.erro.isEmpty()) << "read, but should be refused with: " << c.erro.toStdString();
            EXPECT_EQ(config.avisos, c.avisos);
            EXPECT_EQ(config.chaveCrypt, c.chave);
        } catch (const Erro& e) {
            EXPECT_FALSE(c.erro.isEmpty()) << e.mensagem().toStdString();
            // Only part of the message is compared, e.g. "linha 2" for the sequence cut at the
            // line's end, so the rest of the wording is free.
            EXPECT_TRUE(e.mensagem().contains(c.erro)) << e.mensagem().toStdString();
        }
    }
}

// Lower-case sections and keys and an upper-case section are all known. The quoted value keeps its
// trailing blank, and the UTF-8 path comes back as Unicode text.
TEST(ConfiguracaoTest, KnownValuesAreReadWhateverTheCaseOfTheirNames) {
    QTemporaryDir pasta;
    const QString caminho = arquivoConfiguracao(
        pasta, "[servico]\nintervalofilams=500\nUrlTypeBot=\"http://typebot \"\nsessoesindependentes=1\n"
               "[BANCO]\npastadados=/dados/ção\n");
    const Configuracao config = Configuracao::ler(caminho);
    EXPECT_TRUE(config.avisos.isEmpty()) << config.avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(config.intervaloFilaMs, 500);
    // sessoesindependentes=1 reads as true.
    EXPECT_TRUE(config.sessoesIndependentes);
    EXPECT_EQ(config.pastaDados, QStringLiteral("/dados/ção"));
    EXPECT_EQ(config.urlTypeBot, QStringLiteral("http://typebot "));
}

// The section is written [Http], and blanks around the = are allowed. With no line, the default is
// 8 × 1024 × 1024 = 8388608. The value 1023 is one below the floor and "8MB" is not a number; both
// are refused with a message that names the section and key.
TEST(Configuracao, AnswerLimitIsASettingOfAtLeastOneKilobyte) {
    const struct Caso {
        const char* linha;
        int esperado; // 0: the file is refused
    } casos[] = {
        {"", 8 * 1024 * 1024},
        {"LimiteRespostaBytes=1024\n", 1024},
        {"limiterespostabytes = 52428800\n", 52428800},
        {"LimiteRespostaBytes=1023\n", 0},
        {"LimiteRespostaBytes=8MB\n", 0},
    };
    for (const Caso& c : casos) {
        QTemporaryDir pasta;
        const QString arquivo = arquivoConfiguracao(pasta, QByteArray("[Http]\n") + c.linha);
        try {
            const Configuracao config = Configuracao::ler(arquivo);
            EXPECT_EQ(config.http.limiteRespostaBytes, c.esperado) << c.linha;
        } catch (const Erro& e) {
            EXPECT_EQ(c.esperado, 0) << c.linha << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Configuração inválida: [Http] LimiteRespostaBytes=")))
                << e.mensagem().toStdString();
        }
    }
}

// The level reaches every file of the embedded database the connection opens (PRAGMA synchronous: 2 FULL, 1 NORMAL).
TEST(Configuracao, TheEmbeddedSyncLevelIsFullUnlessSetToNormal) {
    // PastaDados points into the case's own folder, so the connection opens new database files
    // there. The value is matched without regard to case ("Completa" gives 2), and any word but
    // the two known ones refuses the file.
    const struct Caso {
        const char* linha;
        int esperado; // 0: the file is refused
    } casos[] = {
        {"", 2},
        {"Sincronizacao=normal\n", 1},
        {"sincronizacao = Completa\n", 2},
        {"Sincronizacao=off\n", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        QTemporaryDir pasta;
        const QString arquivo =
            arquivoConfiguracao(pasta, "[Banco]\nPastaDados=" + pasta.path().toUtf8() + "\n" + c.linha);
        try {
            const Configuracao config = Configuracao::ler(arquivo);
            // ASSERT ends this case if a value meant to be refused was read, before a connection
            // is opened with it.
            ASSERT_NE(c.esperado, 0) << "read, but should be refused";
            EXPECT_TRUE(config.avisos.isEmpty()) << config.avisos.join(QLatin1Char('\n')).toStdString();
            Conexao conexao(config.configConexao());
            conexao.abrir();
            for (const auto nome : {"QN_Principal", "M7_Real", "M7_Docs"}) {
                QSqlQuery q = conexao.executar(QStringLiteral("PRAGMA %1.synchronous").arg(QLatin1String(nome)));
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0).toInt(), c.esperado) << nome;
            }
        } catch (const Erro& e) {
            EXPECT_EQ(c.esperado, 0) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Configuração inválida: [Banco] Sincronizacao=off")))
                << e.mensagem().toStdString();
        }
    }
}

// The listener's settings: what turns it on, and what refuses to start rather than listen unprotected.
TEST(Configuracao, WebhookSettingsAreReadAndAShortSecretIsRefused) {
    // Every refused case also proves that the message never shows the secret, by looking for the
    // first 13 letters that the secrets here share.
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        QString erro; // part of the refusal; empty: read
    } casos[] = {
        {"off without a port", "[Webhook]\nSegredo=curto\n", {}},
        {"a port needs a secret", "[Webhook]\nPorta=8090\n", QStringLiteral("Segredo tem 0 caracteres")},
        {"a short secret", "[Webhook]\nPorta=8090\nSegredo=abcdefghijklmno\n",
         QStringLiteral("Segredo tem 15 caracteres; com Porta definida são necessários pelo menos 16")},
        {"a certificate without its key", "[Webhook]\nPorta=8090\nSegredo=abcdefghijklmnop\nCertificado=/c.pem\n",
         QStringLiteral("Certificado e ChavePrivada vão juntos")},
        {"an instance without a session", "[Webhook]\nInstancias=loja=1, filial\n",
         QStringLiteral("Instancias: 'filial'")},
        {"a limit below a kilobyte", "[Webhook]\nLimiteBytes=10\n", QStringLiteral("LimiteBytes=10")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString caminho = arquivoConfiguracao(pasta, c.arquivo);
        try {
            const Configuracao config = Configuracao::ler(caminho);
            EXPECT_TRUE(c.erro.isEmpty()) << "read, but should be refused with: " << c.erro.toStdString();
            // The only case that reads has no port, so the listener stays off.
            EXPECT_FALSE(config.webhook.ativo());
        } catch (const Erro& e) {
            EXPECT_FALSE(c.erro.isEmpty()) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(c.erro)) << e.mensagem().toStdString();
            EXPECT_FALSE(e.mensagem().contains(QStringLiteral("abcdefghijklm"))) << "the secret is never shown";
        }
    }

    // A full working set. Instance pairs are split on commas and '=' with blanks trimmed, e.g.
    // "filial = 4" gives filial → 4, and the address is kept as written.
    QTemporaryDir pasta;
    const QString caminho = arquivoConfiguracao(
        pasta, "[Webhook]\nPorta=8090\nSegredo=abcdefghijklmnop\nInstancias=loja=1, filial = 4\nLimiteBytes=2048\n"
               "Endereco=0.0.0.0\n");
    const Configuracao config = Configuracao::ler(caminho);
    EXPECT_EQ(config.webhook.porta, 8090);
    EXPECT_EQ(config.webhook.endereco, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(config.webhook.limiteBytes, 2048);
    EXPECT_EQ(config.webhook.instancias, (QMap<QString, QString>{{QStringLiteral("loja"), QStringLiteral("1")},
                                                                 {QStringLiteral("filial"), QStringLiteral("4")}}));
    EXPECT_TRUE(config.avisos.isEmpty()) << config.avisos.join(QLatin1Char('\n')).toStdString();
}

} // namespace
