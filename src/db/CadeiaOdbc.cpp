#include "db/CadeiaOdbc.h"

#include "db/Citacao.h"

namespace talvora {
namespace {

QString entreChaves(const QString& valor) {
    return citar(valor, QLatin1Char('{'), QLatin1Char('}'));
}

} // namespace

bool usaFreeTds(const ConfigConexao& config) {
    return config.driverOdbc.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
}

QString cadeiaConexaoOdbc(const ConfigConexao& config) {
    QString cadeia = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                         .arg(entreChaves(config.driverOdbc), entreChaves(config.servidor),
                              entreChaves(config.bancoPadrao), entreChaves(config.usuario), entreChaves(config.senha));
    // Without these FreeTDS speaks an old protocol and garbles every accented text.
    if (usaFreeTds(config))
        cadeia += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    return cadeia;
}

QString opcoesConexaoOdbc(const ConfigConexao& config) {
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1;SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3")
        .arg(config.timeoutLoginSegundos);
}

} // namespace talvora
