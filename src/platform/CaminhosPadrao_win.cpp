#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/CaminhosPadrao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace talvora::CaminhosPadrao {
namespace {

// The machine's shared application data (C:\ProgramData): the service, running as LocalSystem, and the desktop
// program, running as the shop's user, both reach it, unlike a per-user folder or Program Files.
QString pastaProgramData() {
    const QString pasta = qEnvironmentVariable("ProgramData");
    return pasta.isEmpty() ? QStringLiteral("C:/ProgramData") : QDir::fromNativeSeparators(pasta);
}

} // namespace

QString pastaConfiguracao() {
    return QStringLiteral("C:/Quarnel");
}
QString arquivoConfiguracao() {
    return QStringLiteral("C:/Quarnel/talvora.ini");
}
QString arquivoConfiguracaoSistema() {
    return qEnvironmentVariable("VODUDA_TALVORA_SETTINGS_SISTEMA");
}
QString arquivoUltimaConexao() {
    return QStringLiteral("C:/Quarnel/Conexao.ini");
}
QString arquivoRedes() {
    return QStringLiteral("C:/Merco7/ArqID7.txt");
}
QString pastaDados() {
    // Earlier releases kept the database beside the programs; an installation made there stays in use until it is
    // moved, so upgrading loses no queue.
    const QString anterior = QCoreApplication::applicationDirPath() + QStringLiteral("/Banco");
    const QString atual = pastaProgramData() + QStringLiteral("/VodudaTalvora/Banco");
    const QString principal = QStringLiteral("/QN_Principal.db");
    if (!QFile::exists(atual + principal) && QFile::exists(anterior + principal))
        return anterior;
    return atual;
}

} // namespace talvora::CaminhosPadrao

#endif
