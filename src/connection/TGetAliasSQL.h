#pragma once

#include "platform/AliasSql.h"

#include <QString>

namespace talvora {

// SQL Server client alias lookup: the server and port an alias stands for.
class TGetAliasSQL {
public:
    // Empty text when `AliasName` is no alias. A value "protocol,server,port" gives "server,port"; a value
    // without a comma is returned whole.
    static QString GetConnectionString(const QString& AliasName, const AliasesSql& grupoConfiguracao);
};

} // namespace talvora
