#include "platform/InicioAutomatico.h"
#include "comum/Erro.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The user's configuration folder points into a temporary home for the test's duration.
struct HomeTemporaria {
    QTemporaryDir home;
    QByteArray anterior = qgetenv("XDG_CONFIG_HOME");
    HomeTemporaria() { qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8()); }
    ~HomeTemporaria() { qputenv("XDG_CONFIG_HOME", anterior); }
    QString autostart() const { return home.filePath(QStringLiteral(".config/autostart/VodudaTalvora.desktop")); }
};

QString ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(InicioAutomaticoTest, RegistersAnAutostartEntryAndRemovesItEvenWhenAbsent) {
    HomeTemporaria h;
    EXPECT_EQ(InicioAutomatico::local(), h.autostart());
    // A path with blanks and the characters the desktop entry format escapes.
    InicioAutomatico::registrar(QStringLiteral("/opt/Voduda Talvora/bin/voduda_\"talvora$`\\"));
    const QString texto = ler(h.autostart());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[Desktop Entry]\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nName=VodudaTalvora\n")));
    EXPECT_TRUE(
        texto.contains(QStringLiteral("\nExec=\"/opt/Voduda Talvora/bin/voduda_\\\\\"talvora\\\\$\\\\`\\\\\\\\\"\n")))
        << texto.toStdString();

    InicioAutomatico::registrar(QStringLiteral("/usr/bin/voduda_talvora")); // replaces the entry
    EXPECT_TRUE(ler(h.autostart()).contains(QStringLiteral("\nExec=\"/usr/bin/voduda_talvora\"\n")));

    // Started with the settings file it runs with, named through the environment; `%` is no field code.
    InicioAutomatico::registrar(QStringLiteral("/usr/bin/voduda_talvora"),
                                QStringLiteral("/srv/100% loja/talvora.ini"));
    EXPECT_TRUE(
        ler(h.autostart())
            .contains(QStringLiteral(
                "\nExec=env \"VODUDA_TALVORA_SETTINGS=/srv/100%% loja/talvora.ini\" \"/usr/bin/voduda_talvora\"\n")))
        << ler(h.autostart()).toStdString();
    EXPECT_EQ(InicioAutomatico::titulo(), QStringLiteral("Iniciar junto com o sistema"));

    InicioAutomatico::remover();
    EXPECT_FALSE(QFile::exists(h.autostart()));
    EXPECT_NO_THROW(InicioAutomatico::remover());
}

TEST(InicioAutomaticoTest, AFolderThatCannotBeMadeIsAnError) {
    HomeTemporaria h;
    QFile bloqueio(h.home.filePath(QStringLiteral(".config")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly)); // a file where the folder should be
    bloqueio.close();
    EXPECT_THROW(InicioAutomatico::registrar(QStringLiteral("/usr/bin/voduda_talvora")), Erro);
}
