/*
 * Tests how the last connection used is kept in an INI file. gravar writes the server, the user
 * and a password protected by ProtecaoDados; ler reads them back. ler accepts passwords stored in
 * plain text and files lacking the password key or the whole section, and returns no value only
 * when the file is missing. The fixture holds a temporary folder with the protection's key file
 * and the INI path under a subfolder.
 */
#include "comum/IniArquivo.h"
#include "connection/UltimaConexao.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

// Each test gets a fresh temporary folder, so neither the key file nor the INI carries over.
// protecao is declared after pasta, since members are built in declaration order.
struct UltimaConexaoTest : ::testing::Test {
    QTemporaryDir pasta;
    ProtecaoDados protecao{pasta.filePath(QStringLiteral("chave"))};
    QString arquivo = pasta.filePath(QStringLiteral("Quarnel/Conexao.ini"));
    // The subfolder is made first because opening a QFile does not create missing directories;
    // WriteOnly replaces any earlier content.
    void escrever(const QByteArray& texto) {
        QDir().mkpath(pasta.filePath(QStringLiteral("Quarnel")));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
};

TEST_F(UltimaConexaoTest, WrittenPasswordIsProtectedAndReadsBack) {
    // The password holds ';' and '}' to show that characters with a meaning in connection strings
    // survive the round trip.
    UltimaConexao{QStringLiteral("srv01,1433"), QStringLiteral("sa"), QStringLiteral("p@ss;w}rd")}.gravar(arquivo, protecao);
    const IniArquivo ini = IniArquivo::ler(arquivo);
    EXPECT_EQ(ini.valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Servidor")), QStringLiteral("srv01,1433"));
    // The stored Password must not hold the clear text, so the value is shown to be transformed on
    // disk.
    EXPECT_FALSE(ini.valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Password")).contains(QStringLiteral("p@ss")));
    const auto lida = UltimaConexao::ler(arquivo, protecao);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->servidor, QStringLiteral("srv01,1433"));
    EXPECT_EQ(lida->usuario, QStringLiteral("sa"));
    EXPECT_EQ(lida->senha, QStringLiteral("p@ss;w}rd"));
}

// A stored password that does not unprotect with this key is returned as written, even one that
// looks like base64. A missing Password key gives an empty password. A file without the section
// still reads, with empty fields, and only a removed file gives no value.
TEST_F(UltimaConexaoTest, PlainPasswordsAndMissingKeysAreAccepted) {
    struct Caso {
        const char* nome;
        QByteArray texto;
        QString senha;
    } casos[] = {
        {"plain", "[Ultima_Conexao]\r\nServidor=srv\\INST\r\nUsername=sa\r\nPassword=minhasenha\r\n", QStringLiteral("minhasenha")},
        {"base64 but not protected here", "[Ultima_Conexao]\r\nServidor=srv\\INST\r\nUsername=sa\r\nPassword=YWJj\r\n", QStringLiteral("YWJj")},
        {"no password key", "[Ultima_Conexao]\r\nServidor=srv\\INST\r\nUsername=sa\r\n", QString()},
    };
    for (const auto& c : casos) {
        escrever(c.texto);
        const auto lida = UltimaConexao::ler(arquivo, protecao);
        ASSERT_TRUE(lida) << c.nome;
        EXPECT_EQ(lida->servidor, QStringLiteral("srv\\INST")) << c.nome;
        EXPECT_EQ(lida->senha, c.senha) << c.nome;
    }
    escrever("[Outra]\r\nServidor=x\r\n");
    EXPECT_EQ(UltimaConexao::ler(arquivo, protecao)->servidor, QString());
    QFile::remove(arquivo);
    EXPECT_FALSE(UltimaConexao::ler(arquivo, protecao).has_value());
}
