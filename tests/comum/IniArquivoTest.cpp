#include "comum/IniArquivo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

TEST(IniArquivo, ReadsWindowsStyleValuesWhole) {
    const IniArquivo ini = IniArquivo::deTexto(QString::fromUtf8("\xEF\xBB\xBF; gravado pelo sistema\r\n"
                                                                 "[Ultima_Conexao]\r\n"
                                                                 "Servidor=srv\\SQLEXPRESS,1433\r\n"
                                                                 "username = sa \r\n"
                                                                 "Password=a;b=c\r\n"
                                                                 "[Outra]\r\nServidor=x\r\n")
                                                   );
    EXPECT_EQ(ini.valor(QStringLiteral("ultima_conexao"), QStringLiteral("SERVIDOR")), QStringLiteral("srv\\SQLEXPRESS,1433"));
    EXPECT_EQ(ini.valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Username")), QStringLiteral("sa"));
    EXPECT_EQ(ini.valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Password")), QStringLiteral("a;b=c"));
    EXPECT_EQ(ini.valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Falta")), QString());
    EXPECT_EQ(ini.valor(QStringLiteral("Outra"), QStringLiteral("Servidor")), QStringLiteral("x"));
    EXPECT_FALSE(ini.contem(QStringLiteral("Nenhuma"), QStringLiteral("Servidor")));
}

TEST(IniArquivo, WritesKeepingCommentsAndOtherSections) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("c.ini"));
    IniArquivo ini = IniArquivo::deTexto(QStringLiteral("; nota\n[A]\nx=1\n\n[B]\ny=2\n"));
    ini.definir(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("3,4"));
    ini.definir(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("5"));
    ini.definir(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("6"));
    ini.gravar(caminho);
    EXPECT_EQ(ini.texto(), QStringLiteral("; nota\r\n[A]\r\nx=3,4\r\nz=5\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=6\r\n"));
    const IniArquivo lido = IniArquivo::ler(caminho);
    EXPECT_EQ(lido.valor(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("3,4"));
    EXPECT_EQ(lido.valor(QStringLiteral("C"), QStringLiteral("w")), QStringLiteral("6"));
    EXPECT_EQ(IniArquivo::ler(pasta.filePath(QStringLiteral("falta.ini"))).texto(), QString());
}

// The files written here hold a password or a cipher key: no one else may read them, even when an
// earlier copy was readable by all.
TEST(IniArquivo, WrittenFilesAreReadableByTheOwnerAlone) {
    QTemporaryDir pasta;
    const QString novo = pasta.filePath(QStringLiteral("novo.ini"));
    const QString antigo = pasta.filePath(QStringLiteral("antigo.ini"));
    QFile f(antigo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Ultima_Conexao]\nPassword=x\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther));
    for (const QString& caminho : {novo, antigo}) {
        IniArquivo ini = IniArquivo::ler(caminho);
        ini.definir(QStringLiteral("Ultima_Conexao"), QStringLiteral("Password"), QStringLiteral("segredo"));
        ini.gravar(caminho);
        const QFileDevice::Permissions p = QFile::permissions(caminho);
        EXPECT_EQ(p & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << caminho.toStdString();
        EXPECT_EQ(IniArquivo::ler(caminho).valor(QStringLiteral("Ultima_Conexao"), QStringLiteral("Password")),
                  QStringLiteral("segredo"));
    }
}
