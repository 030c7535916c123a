#include "platform/InicioAutomatico.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// The Run key as another program (the system at log-on) reads it.
QVariant valorRun() {
    const QSettings run(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                        QSettings::NativeFormat);
    return run.value(QStringLiteral("VodudaTalvora"));
}

} // namespace

// What the operator's "Colocar" and "Tirar" buttons do: the value written, quoted, and removed again.
TEST(InicioAutomaticoTest, WritesTheRunValueQuotedAndRemovesItEvenWhenAbsent) {
    InicioAutomatico::remover();
    ASSERT_FALSE(valorRun().isValid());
    InicioAutomatico::registrar(QStringLiteral("C:/Program Files/Voduda Talvora/voduda_talvora.exe"),
                                QStringLiteral("C:/ignored.ini"));
    EXPECT_EQ(valorRun().toString(), QStringLiteral("\"C:\\Program Files\\Voduda Talvora\\voduda_talvora.exe\""));
    EXPECT_EQ(InicioAutomatico::local(),
              QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN\\VodudaTalvora"));
    EXPECT_EQ(InicioAutomatico::titulo(), QStringLiteral("Iniciar  junto com Windows"));

    InicioAutomatico::remover();
    EXPECT_FALSE(valorRun().isValid());
    EXPECT_NO_THROW(InicioAutomatico::remover());
}
