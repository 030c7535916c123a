#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/InicioAutomatico.h"

#include "comum/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace talvora::InicioAutomatico {
namespace {

// Exec= quoting of the desktop entry format: the argument in double quotes, with `"`, `` ` ``, `$` and `\`
// escaped, and `%` doubled so that no part of a path reads as a field code.
QString citarExec(const QString& argumento) {
    QString r;
    for (QChar c : argumento) {
        if (c == QLatin1Char('%')) {
            r += QStringLiteral("%%");
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    // A backslash in a string value is itself escaped once more by the file format.
    r.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

} // namespace

QString local() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    return config + QStringLiteral("/autostart/VodudaTalvora.desktop");
}

QString titulo() {
    return QStringLiteral("Iniciar junto com o sistema");
}

void registrar(const QString& programa, const QString& configuracao) {
    const QString arquivo = local();
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw Erro(QStringLiteral("Não foi possível criar a pasta %1").arg(QFileInfo(arquivo).absolutePath()));
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()));
    // The program takes its settings file from the environment (any argument is its restart path).
    const QString comando =
        configuracao.isEmpty()
            ? citarExec(programa)
            : QStringLiteral("env %1 %2")
                  .arg(citarExec(QStringLiteral("VODUDA_TALVORA_SETTINGS=") + configuracao), citarExec(programa));
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=VodudaTalvora\n"
                                         "Comment=Voduda Talvora: envio de mensagens de WhatsApp\nExec=%1\n"
                                         "Icon=voduda-talvora\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(comando);
    f.write(texto.toUtf8());
    if (!f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()));
}

void remover() {
    QFile f(local());
    if (f.exists() && !f.remove())
        throw Erro(QStringLiteral("Não foi possível excluir %1: %2").arg(f.fileName(), f.errorString()));
}

} // namespace talvora::InicioAutomatico

#endif
