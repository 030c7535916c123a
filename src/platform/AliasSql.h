#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace talvora {

// SQL Server client aliases, each value in the registry's form "protocol,server[,port]".
using AliasesSql = QList<QPair<QString, QString>>;

namespace AliasSql {
// The value of the alias named `nome` (names compare without case), or empty text when there is none. Windows
// reads the client's ConnectTo key (the 64-bit view, where the 64-bit tools write); elsewhere `grupoConfiguracao`,
// the settings file's [ConnectTo] group, holds the same values.
QString valor(const QString& nome, const AliasesSql& grupoConfiguracao);
} // namespace AliasSql

} // namespace talvora
